#pragma once
// The screens of the main pane and the settings pages of screen 5, with the rules that
// decide which menu items (and settings buttons) a user may use.

#include <array>

namespace client {

enum Screen : int {
    kPlotScreen = 1,       // 出図指示操作
    kCsvSearchScreen = 2,  // CSV検索
    kJobScreen = 3,        // ジョブ管理
    kLogScreen = 4,        // ログ管理
    kSettingsScreen = 5,   // 環境設定
};

enum SettingsPage : int {
    kUserPage = 1,
    kDepartmentPage = 2,
    kPrinterPage = 3,
    kPatternPage = 4,
    kCsvConditionPage = 5,
    kPlotKindPage = 6,
    kClientEnvPage = 7,
    kLogFilterPage = 8,
    kPasswordPage = 9,
    kFreeSizePage = 10,
};
inline constexpr int kSettingsPageCount = 10;

enum class PageAccess {
    Administrator,  // role is administrator
    Everyone,
    NotInMenu,      // reached from the settings list only
    NotQuillon,     // cooperation mode is not "QUILLON"
};

struct SettingsPageInfo {
    int page;
    const char* name;
    PageAccess access;
};

inline constexpr std::array<SettingsPageInfo, kSettingsPageCount> kSettingsPages = {{
    {kUserPage, "ユーザー設定", PageAccess::Administrator},
    {kDepartmentPage, "配布部署設定", PageAccess::Administrator},
    {kPrinterPage, "プリンタ設定", PageAccess::Administrator},
    {kPatternPage, "配布パターン設定", PageAccess::Everyone},
    {kCsvConditionPage, "CSV検索条件設定", PageAccess::Everyone},
    {kPlotKindPage, "出図種別設定", PageAccess::Administrator},
    {kClientEnvPage, "クライアント環境設定", PageAccess::Everyone},
    {kLogFilterPage, "ログ管理フィルタ設定", PageAccess::NotInMenu},
    {kPasswordPage, "パスワード変更", PageAccess::NotQuillon},
    {kFreeSizePage, "不定形設定", PageAccess::Administrator},
}};

inline const SettingsPageInfo& settingsPage(int page) { return kSettingsPages.at(static_cast<std::size_t>(page - 1)); }

// Whether a user of this role in this cooperation mode may open the page.
inline bool pageAllowed(PageAccess access, bool administrator, bool quillonMode) {
    switch (access) {
        case PageAccess::Administrator: return administrator;
        case PageAccess::NotQuillon: return !quillonMode;
        case PageAccess::Everyone:
        case PageAccess::NotInMenu: break;
    }
    return true;
}

}  // namespace client
