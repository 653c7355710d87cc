/*
 * The main pane is a stack of five screens with the settings pages in an inner stack. ShowScreen
 * selects both stacks by number and gives the job or log screen a full update through the
 * session's RunGuarded. A single-shot list timer then runs partial updates, re-armed after each
 * one, and a second single-shot timer drives completion notices. Both timers re-arm only while the
 * pane is visible, so they die out once the window closes.
 */
#include "shell/CResultView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "jobs/CDlgSearchFilter.h"
#include "jobs/CHistoryListCtrl.h"
#include "jobs/CJobScreen.h"
#include "jobs/CompletionNotifier.h"
#include "settings/CDlgEnvOption.h"
#include "settings/CDlgPassword.h"
#include "shell/ClientSession.h"
#include "shell/Screens.h"
#include "widgets/ComingScreen.h"

namespace client {

CResultView::CResultView(ClientSession& session, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_screens(new QStackedWidget(this)),
      m_pages(new QStackedWidget(this)),
      m_jobScreen(new CJobScreen(session, JobScreenKind::Jobs, this)),
      m_logScreen(new CJobScreen(session, JobScreenKind::Log, this)),
      m_envOption(new CDlgEnvOption(session, this)),
      m_filter(new CDlgSearchFilter(session, this)),
      m_password(new CDlgPassword(session, this)),
      m_notifier(std::make_unique<CompletionNotifier>(session)) {
    setObjectName("mainPane");
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_screens);

    // ShowScreen selects index screen − 1, so these five must be added in screen-number order.
    m_screens->addWidget(new ComingScreen(QStringLiteral("出図指示操作"), "plotScreen", this));
    m_screens->addWidget(new ComingScreen(QStringLiteral("CSV検索"), "csvSearchScreen", this));
    m_screens->addWidget(m_jobScreen);
    m_screens->addWidget(m_logScreen);
    m_screens->addWidget(m_pages);
    // Pages are added in kSettingsPages order while ShowScreen selects page − 1, so that list must
    // run in page order from 1; three pages are real, and the rest are placeholders.
    for (const SettingsPageInfo& info : kSettingsPages) {
        switch (info.page) {
            case kClientEnvPage: m_pages->addWidget(m_envOption); break;
            case kLogFilterPage: m_pages->addWidget(m_filter); break;
            case kPasswordPage: m_pages->addWidget(m_password); break;
            default:
                m_pages->addWidget(new ComingScreen(QString::fromUtf8(info.name),
                                                    QStringLiteral("settingsPage%1").arg(info.page), this));
        }
    }

    connect(m_envOption, &CDlgEnvOption::serverChanged, this, &CResultView::serverChanged);
    // Changing the log filter forces a full update of the log list.
    connect(m_filter, &CDlgSearchFilter::filterChanged, this, [this] { m_logScreen->list().RequestFullUpdate(); });
    // Single-shot timers are restarted only after the work finishes, so ticks cannot pile up, and
    // each restart reads the cycle again.
    m_listTimer.setSingleShot(true);
    m_notificationTimer.setSingleShot(true);
    connect(&m_listTimer, &QTimer::timeout, this, &CResultView::OnListTimer_);
    connect(&m_notificationTimer, &QTimer::timeout, this, &CResultView::OnNotificationTimer_);
}

CResultView::~CResultView() = default;

// For example, a 30-second cycle gives 30000 ms.
int CResultView::CycleMilliseconds_() const { return updateCycleSeconds(m_session) * 1000; }

QWidget* CResultView::currentContent() const {
    return m_screen == kSettingsScreen ? m_pages->currentWidget() : m_screens->currentWidget();
}

CJobScreen* CResultView::shownJobScreen() const {
    if (m_screen == kJobScreen) return m_jobScreen;
    if (m_screen == kLogScreen) return m_logScreen;
    return nullptr;
}

void CResultView::ShowScreen(int screen, int page) {
    // Out-of-range requests are ignored, so the current screen and its timer stay as they were.
    if (screen < kPlotScreen || screen > kSettingsScreen) return;
    if (screen == kSettingsScreen && (page < 1 || page > kSettingsPageCount)) return;
    // Stopping first keeps a pending tick from updating the screen being left.
    m_listTimer.stop();
    m_screen = screen;
    m_screens->setCurrentIndex(screen - 1);
    if (screen == kSettingsScreen) m_pages->setCurrentIndex(page - 1);
    if (CJobScreen* shown = shownJobScreen()) {
        // Entering the job or log screen gives a full update (true); timer ticks do partial ones
        // (false).
        m_session.RunGuarded([shown] { shown->Update(true); });
        m_listTimer.start(CycleMilliseconds_());
    }
}

void CResultView::Refresh() {
    CJobScreen* shown = shownJobScreen();
    if (shown == nullptr) return;
    m_listTimer.stop();
    m_session.RunGuarded([shown] { shown->Update(true); });
    if (isVisible()) m_listTimer.start(CycleMilliseconds_());  // not after the window closed meanwhile
}

void CResultView::RunListAction(const std::function<void(CJobScreen&)>& action) {
    CJobScreen* shown = shownJobScreen();
    if (shown == nullptr) return;
    m_listTimer.stop();
    m_session.RunGuarded([&] { action(*shown); });
    if (isVisible()) m_listTimer.start(CycleMilliseconds_());  // not after the window closed meanwhile
}

void CResultView::OnListTimer_() {
    CJobScreen* shown = shownJobScreen();
    if (shown == nullptr) return;
    m_session.RunGuarded([shown] { shown->Update(false); });
    // This skips the restart when something during the update already started the timer again.
    if (isVisible() && !m_listTimer.isActive()) m_listTimer.start(CycleMilliseconds_());
}

void CResultView::StartNotifications() { m_notificationTimer.start(CycleMilliseconds_()); }

void CResultView::StopTimers() {
    m_listTimer.stop();
    m_notificationTimer.stop();
}

void CResultView::OnNotificationTimer_() {
    // Notices re-arm only when RunGuarded returns true and the pane is visible; otherwise they
    // stop until StartNotifications is called.
    if (m_session.RunGuarded([this] { m_notifier->CheckAndShow(window()); }) && isVisible()) {
        m_notificationTimer.start(CycleMilliseconds_());
    }
}

void CResultView::KeepLayouts() {
    // Both lists save their layouts, whichever screen is shown.
    m_jobScreen->list().SaveLayout();
    m_logScreen->list().SaveLayout();
}

}  // namespace client
