/*
 * Builds a notice window from a title and plain text. Show creates one on the heap, gives it an
 * object name and shows it modeless, so the caller carries on at once and the window deletes
 * itself when closed.
 */
#include "jobs/CDlgNotify.h"

#include "ui_CDlgNotify.h"

namespace client {

CDlgNotify::CDlgNotify(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CDlgNotify>()) {
    m_ui->setupUi(this);
    setWindowTitle(title);
    m_ui->noticeText->setPlainText(text);
}

CDlgNotify::~CDlgNotify() = default;

QString CDlgNotify::text() const { return m_ui->noticeText->toPlainText(); }

CDlgNotify* CDlgNotify::Show(const QString& objectName, const QString& title, const QString& text, QWidget* parent) {
    auto* notice = new CDlgNotify(title, text, parent);
    notice->setObjectName(objectName);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setModal(false);
    notice->show();
    return notice;
}

}  // namespace client
