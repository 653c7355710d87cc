/*
 * Builds the main window's menu bar and turns each item into a signal, leaving the action to
 * whoever connects to it. Screen and settings actions are kept in maps keyed by screen or page id,
 * so that SetAccess and ScreenShown can enable them later. Object names carry the same ids.
 */
#include "shell/MainMenu.h"

#include <QMenuBar>

#include "shell/Screens.h"

namespace client {

namespace {

QAction* addAction(QMenu* menu, const QString& text, const QString& objectName) {
    QAction* action = menu->addAction(text);
    action->setObjectName(objectName);
    return action;
}

}  // namespace

MainMenu::MainMenu(QMenuBar* bar, QObject* parent) : QObject(parent) {
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    connect(addAction(file, QStringLiteral("アプリケーションの終了(&X)"), "actionExit"), &QAction::triggered, this,
            &MainMenu::exitRequested);

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    // Each view item asks for page 0 of its screen.
    const std::pair<int, const char*> screens[] = {{kCsvSearchScreen, "CSV検索"},
                                                   {kPlotScreen, "出図指示操作"},
                                                   {kJobScreen, "ジョブ管理"},
                                                   {kLogScreen, "ログ管理"}};
    for (const auto& [screen, name] : screens) {
        QAction* action = addAction(view, QString::fromUtf8(name), QStringLiteral("actionScreen%1").arg(screen));
        m_screens[screen] = action;
        // The screen is copied into the lambda by an init-capture, because C++17 cannot capture a
        // structured binding directly.
        connect(action, &QAction::triggered, this, [this, screen = screen] { Q_EMIT screenRequested(screen, 0); });
    }
    connect(addAction(view, QStringLiteral("出力先（機器）状態"), "actionDeviceState"), &QAction::triggered, this,
            &MainMenu::deviceStateRequested);
    m_refresh = addAction(view, QStringLiteral("更新"), "actionRefresh");
    m_refresh->setShortcut(QKeySequence::Refresh);
    connect(m_refresh, &QAction::triggered, this, &MainMenu::refreshRequested);
    m_statusBar = addAction(view, QStringLiteral("ステータス バー(&S)"), "actionStatusBar");
    m_statusBar->setCheckable(true);
    // Starts checked. The toggled signal, unlike triggered, carries the new checked state to
    // statusBarToggled.
    m_statusBar->setChecked(true);
    connect(m_statusBar, &QAction::toggled, this, &MainMenu::statusBarToggled);

    QMenu* settings = bar->addMenu(QStringLiteral("環境設定(&O)"));
    for (const int page : {kPatternPage, kCsvConditionPage, kClientEnvPage, kPasswordPage, kPrinterPage,
                           kFreeSizePage, kDepartmentPage, kUserPage, kPlotKindPage}) {
        QAction* action = addAction(settings, QString::fromUtf8(settingsPage(page).name),
                                    QStringLiteral("actionSettingsPage%1").arg(page));
        m_pages[page] = action;
        connect(action, &QAction::triggered, this, [this, page] { Q_EMIT screenRequested(kSettingsScreen, page); });
    }

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    connect(addAction(help, QStringLiteral("ヘルプ(&H)"), "actionHelp"), &QAction::triggered, this,
            &MainMenu::helpRequested);
    connect(addAction(help, QStringLiteral("バージョン情報(&A)..."), "actionAbout"), &QAction::triggered, this,
            &MainMenu::aboutRequested);
    // Sets the initial enabling of 更新 for screen 0 before any screen has been shown.
    ScreenShown(0);
}

void MainMenu::SetAccess(bool administrator, bool quillonMode, bool csvSearchAllowed) {
    // at() finds the CSV item because the constructor always adds it.
    m_screens.at(kCsvSearchScreen)->setEnabled(csvSearchAllowed);
    for (const auto& [page, action] : m_pages) {
        // Every settings item is evaluated again on each call, so a later call fully overrides an
        // earlier one.
        action->setEnabled(pageAllowed(settingsPage(page).access, administrator, quillonMode));
    }
}

// Refresh stays enabled only for the job and log screens, the two lists it reads again.
void MainMenu::ScreenShown(int screen) { m_refresh->setEnabled(screen == kJobScreen || screen == kLogScreen); }

}  // namespace client
