#pragma once
// Reaching the server at start:
//   1. no server name configured -> the server dialog asks for one (Cancel ends the start);
//   2. the server's options (getOption); when they do not come, the server dialog asks
//      for another name and the client tries again, as often as the user wants;
//   3. the versions of client and server must match;
//   4. the options are kept, the session is bound to the server, and the name that
//      worked is saved in the configuration.

namespace client {

class ClientSession;

// False when the start has to end (Cancel, or versions that do not match).
bool connectToServer(ClientSession& session);

}  // namespace client
