#pragma once
// The main pane: the content of every screen, and the two timers the screens run on.
//
//   list timer (1212)         runs while the job or log screen is shown: when it fires it
//                             stops, the list is updated (differentially on the log
//                             screen) and it is set again, so the cycle counts from the
//                             end of each update;
//   notification timer (1214) runs from the first show for the signed-in user: completion
//                             and error notices, set again after each check.
//
// Both use the update cycle of the client environment settings (seconds). Showing the
// job or log screen reads its list at once. Pages that are still being built are
// placeholders.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QStackedWidget;

namespace client {

class CDlgEnvOption;
class CDlgPassword;
class CDlgSearchFilter;
class CJobScreen;
class ClientSession;
class CompletionNotifier;

class CResultView : public QWidget {
    Q_OBJECT
public:
    explicit CResultView(ClientSession& session, QWidget* parent = nullptr);
    ~CResultView() override;

    void ShowScreen(int screen, int page);
    int screen() const { return m_screen; }
    QWidget* currentContent() const;

    CJobScreen* jobScreen() const { return m_jobScreen; }
    CJobScreen* logScreen() const { return m_logScreen; }
    CDlgEnvOption* envOptionPage() const { return m_envOption; }
    CDlgSearchFilter* filterPage() const { return m_filter; }
    CDlgPassword* passwordPage() const { return m_password; }
    // The job or log screen shown now, or null.
    CJobScreen* shownJobScreen() const;

    // 更新: reads the shown list again at once.
    void Refresh();
    // Starts the completion and error notices.
    void StartNotifications();
    // Stops both timers (the window is closing).
    void StopTimers();
    // Runs an action on the shown list with the list timer held, so the list does not
    // change under a question on the screen.
    void RunListAction(const std::function<void(CJobScreen&)>& action);
    // Keeps the lists' column layouts in the configuration (not yet saved to the file).
    void KeepLayouts();

    static constexpr int kListTimerId = 1212;
    static constexpr int kNotificationTimerId = 1214;

Q_SIGNALS:
    // The client environment was saved with another server: the client has to end.
    void serverChanged();

private:
    void OnListTimer_();
    void OnNotificationTimer_();
    int CycleMilliseconds_() const;

    ClientSession& m_session;
    QStackedWidget* m_screens;
    QStackedWidget* m_pages;
    CJobScreen* m_jobScreen;
    CJobScreen* m_logScreen;
    CDlgEnvOption* m_envOption;
    CDlgSearchFilter* m_filter;
    CDlgPassword* m_password;
    std::unique_ptr<CompletionNotifier> m_notifier;
    QTimer m_listTimer;
    QTimer m_notificationTimer;
    int m_screen = 0;
};

}  // namespace client
