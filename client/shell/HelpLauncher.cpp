/*
 * Opens the PDF manual below the program folder with the desktop's URL handler, showing a message
 * on each failure.
 */
#include "shell/HelpLauncher.h"

#include <QDesktopServices>
#include <QUrl>

#include "widgets/Messages.h"

namespace client {

void openManual(const std::filesystem::path& programFolder) {
    const std::filesystem::path manual = programFolder / "Manual" / "MANUAL.PDF";
    std::error_code error;
    // The error_code overload keeps a filesystem failure from throwing; the manual then counts as
    // missing.
    if (!std::filesystem::is_regular_file(manual, error)) {
        showError("指定された\n  " + manual.string() + " \nに，アクセスできません.");
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual.string())))) {
        showError("ヘルプを起動できませんでした。");
    }
}

}  // namespace client
