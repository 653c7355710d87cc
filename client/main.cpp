// TarnwickClient: the interactive client of the plot management system.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "shell/CMainFrame.h"
#include "shell/CNUXApp.h"
#include "shell/ScreenshotTour.h"

namespace {

// Printed by itself for --help or -h, before the application object is created.
constexpr const char* kUsage =
    "Usage: TarnwickClient [options]\n"
    "\n"
    "Starts the interactive client: it signs in at the server named in TarnwickClient.xml\n"
    "(asking for one when there is none) and shows the plot, job, log and settings screens.\n"
    "\n"
    "Options (also written with \"/\", e.g. /USR):\n"
    "  -USR name -PAS password   sign in without the login dialog (with DIS, DRW and DEP)\n"
    "  -DIS file -DRW file -DEP file\n"
    "                            a plot handed over by TarnwickPrint: distribution list,\n"
    "                            drawing list and original departments\n"
    "  -NEWUSER name             load this user's identity after signing in\n"
    "  -NEWDEPT name             use this department instead of the user's own\n"
    "  -NEWKIND kind             plot kind chosen at first\n"
    "  -NEWPATTERN name          distribution pattern chosen at first\n"
    "  -s                        with a handed-over plot: no CSV search\n"
    "  --screenshots DIR         show every main screen once, save each as a PNG in DIR, end\n"
    "  --help                    show this text\n"
    "\n"
    "Files: TarnwickClient.xml in $TARNWICK_USER_DIR, else ~/.config/tarnwick (seeded from\n"
    "the copy beside the program).\n";

// Looks at every argument after the program name; either spelling anywhere on the line wins over
// all other options.
bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::cout << kUsage;
        return 0;
    }
    // Constructed before arguments are copied because the application object removes Qt's own
    // options from argv.
    client::CNUXApp app(argc, argv);
    // Qt has taken its own options (-platform, ...) out of argv by now.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string screenshots;
    // Only the first "--screenshots" followed by a value is taken, and both are erased so
    // InitInstance never sees them. A trailing "--screenshots" with no value is skipped and stays
    // in the arguments.
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (*it != "--screenshots" || it + 1 == arguments.end()) continue;
        screenshots = *(it + 1);
        arguments.erase(it, it + 2);
        break;
    }
    // When initialisation fails, the exit status is whatever ExitInstance returns, and the event
    // loop never runs.
    if (!app.InitInstance(arguments)) return app.ExitInstance();
    // Started after InitInstance so the main frame it captures already exists.
    if (!screenshots.empty()) client::startScreenshotTour(*app.mainFrame(), screenshots);
    const int status = client::CNUXApp::exec();
    const int exitStatus = app.ExitInstance();
    // A non-zero status from the event loop wins; otherwise ExitInstance decides the exit status.
    return status != 0 ? status : exitStatus;
}
