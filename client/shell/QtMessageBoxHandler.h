#pragma once
// The client's handler for the platform's message-box hook: every box, whether raised by
// a screen or inside jobcore, becomes a modal QMessageBox over the active window, with
// the request's caption, icon, buttons and default button. A box asked for from another
// thread is shown by the GUI thread while the asking thread waits.

namespace client {

// Installs the handler (the previous one is dropped).
void installQtMessageBoxHandler();

}  // namespace client
