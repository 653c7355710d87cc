/*
 * Runs a one-time tour of the main window once the event loop is running. For each stop it
 * switches the document to a screen, or to a settings page, and lets pending events run. It then
 * grabs the frame into a PNG named after the stop and prints the path of each saved file. After
 * the last stop it closes the frame without asking.
 */
#include "shell/ScreenshotTour.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "shell/CMainFrame.h"
#include "shell/CNUXDoc.h"
#include "shell/Screens.h"

namespace client {

void startScreenshotTour(CMainFrame& frame, const std::filesystem::path& folder) {
    // The zero-delay single shot runs the tour after the event loop has started. The frame is
    // captured by reference, so it must outlive the call, while the folder is captured by value.
    QTimer::singleShot(0, &frame, [&frame, folder] {
        std::error_code error;
        // A failure to create the folder is ignored. It shows up later only as saves that fail and
        // print nothing.
        std::filesystem::create_directories(folder, error);
        const std::pair<int, int> stops[] = {{kPlotScreen, 0},       {kCsvSearchScreen, 0},      {kJobScreen, 0},
                                             {kLogScreen, 0},        {kSettingsScreen, kClientEnvPage},
                                             {kSettingsScreen, kLogFilterPage}, {kSettingsScreen, kPasswordPage}};
        for (const auto& [screen, page] : stops) {
            frame.document().ChangeScreen(screen, page);
            // Processing events lets the screen switch lay out and paint before the grab.
            QApplication::processEvents();
            // Page 0 means a stop without a settings page. kJobScreen gives "screen3", and the
            // stop at kPasswordPage gives "screen5-page9".
            const std::string name = "screen" + std::to_string(screen) + (page != 0 ? "-page" + std::to_string(page) : "");
            const std::filesystem::path file = folder / (name + ".png");
            if (frame.grab().save(QString::fromStdString(file.string()))) std::printf("%s\n", file.c_str());
        }
        frame.CloseWithoutAsking();
    });
}

}  // namespace client
