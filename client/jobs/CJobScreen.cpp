/*
 * Builds screen 3 or 4 from its designer form and puts the list into the layout. Each list
 * update's row count is sent to the count label, and toggling the by-file radio button switches
 * the list's view and runs a full update.
 */
#include "jobs/CJobScreen.h"

#include "jobs/CHistoryListCtrl.h"
#include "ui_CJobScreen.h"

namespace client {

CJobScreen::CJobScreen(ClientSession& session, JobScreenKind screen, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::CJobScreen>()) {
    m_ui->setupUi(this);
    setObjectName(screen == JobScreenKind::Jobs ? "jobScreen" : "logScreen");
    m_list = new CHistoryListCtrl(session, screen, this);
    m_ui->listLayout->addWidget(m_list);
    connect(m_list, &CHistoryListCtrl::countChanged, this, &CJobScreen::ShowCount_);
    connect(m_ui->byFileRadio, &QRadioButton::toggled, this, [this](bool byFile) {
        m_list->setView(byFile ? JobView::ByFile : JobView::ByDepartmentSet);
        Update(true);
    });
}

CJobScreen::~CJobScreen() = default;

int CJobScreen::Update(bool full) { return m_list->UpdateList(full); }

// For example, a signal carrying 12 rows sets the label to "件数 12件".
void CJobScreen::ShowCount_(int rows) { m_ui->countLabel->setText(QStringLiteral("件数 %1件").arg(rows)); }

}  // namespace client
