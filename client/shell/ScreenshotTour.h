#pragma once
// A tour of the main screens for the demo and the manual: once the main window is up,
// every screen (and the client's own settings pages) is shown in turn and saved as a PNG
// into a folder; then the client ends.

#include <filesystem>

namespace client {

class CMainFrame;

// Starts the tour from the event loop; the window closes without asking at its end.
void startScreenshotTour(CMainFrame& frame, const std::filesystem::path& folder);

}  // namespace client
