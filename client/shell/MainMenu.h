#pragma once
// The menu of the main window and its enabling rules:
//   更新            only while the job or log screen is shown (it reads that list again);
//   CSV検索         only while CSV search is allowed;
//   settings items  by the page's rule (administrator only, or not in mode "QUILLON").

#include <QObject>
#include <map>

class QAction;
class QMenuBar;

namespace client {

class MainMenu : public QObject {
    Q_OBJECT
public:
    MainMenu(QMenuBar* bar, QObject* parent);

    void SetAccess(bool administrator, bool quillonMode, bool csvSearchAllowed);
    // Enables what depends on the screen shown.
    void ScreenShown(int screen);

    QAction* screenAction(int screen) const { return m_screens.at(screen); }
    QAction* settingsAction(int page) const { return m_pages.at(page); }
    QAction* refreshAction() const { return m_refresh; }
    QAction* statusBarAction() const { return m_statusBar; }

Q_SIGNALS:
    void exitRequested();
    void screenRequested(int screen, int page);
    void deviceStateRequested();
    void refreshRequested();
    void statusBarToggled(bool shown);
    void helpRequested();
    void aboutRequested();

private:
    std::map<int, QAction*> m_screens;
    std::map<int, QAction*> m_pages;
    QAction* m_refresh = nullptr;
    QAction* m_statusBar = nullptr;
};

}  // namespace client
