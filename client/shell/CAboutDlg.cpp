/*
 * Shows the client's version, as DIzizUtil::GetVersion reports it for "client", after "Version "
 * in the version label.
 */
#include "shell/CAboutDlg.h"

#include "jobcore/DIzizUtil.h"
#include "ui_CAboutDlg.h"

namespace client {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>()) {
    m_ui->setupUi(this);
    std::string version;
    DIzizUtil::GetVersion("client", version);
    m_ui->versionLabel->setText(QStringLiteral("Version %1").arg(QString::fromStdString(version)));
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace client
