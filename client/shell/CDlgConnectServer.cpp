/*
 * Lets the user type a server name, prefilled with the current one and fully selected so that
 * typing replaces it. OK is refused for an empty name or one that fails checkTextField. Ask runs
 * the dialog modally and returns the typed name only on OK.
 */
#include "shell/CDlgConnectServer.h"

#include "ui_CDlgConnectServer.h"
#include "widgets/Messages.h"
#include "widgets/TextChecks.h"

namespace client {

CDlgConnectServer::CDlgConnectServer(const std::string& serverName, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CDlgConnectServer>()) {
    m_ui->setupUi(this);
    m_ui->serverNameEdit->setText(QString::fromStdString(serverName));
    m_ui->serverNameEdit->selectAll();
}

CDlgConnectServer::~CDlgConnectServer() = default;

std::string CDlgConnectServer::serverName() const { return m_ui->serverNameEdit->text().toStdString(); }

void CDlgConnectServer::accept() {
    QLineEdit* field = m_ui->serverNameEdit;
    // The empty case is checked here, with its own message, before the general text check.
    if (field->text().isEmpty()) {
        refuseField(field, kServerNameMissingMessage);
        return;
    }
    if (!checkTextField(field)) return;
    QDialog::accept();
}

std::optional<std::string> CDlgConnectServer::Ask(const std::string& currentName) {
    // Created without a parent, so the dialog is not tied to any open window.
    CDlgConnectServer dialog(currentName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.serverName();
}

}  // namespace client
