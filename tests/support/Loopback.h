#pragma once
// 127.0.0.1 for tests: addresses and free ports.

#include <netinet/in.h>

namespace tarnwick_test {

// 127.0.0.1 at the port, for bind and connect.
sockaddr_in loopbackAddress(int port);

// A port of 127.0.0.1 that nobody listens on right now.
int freeLoopbackPort();

}  // namespace tarnwick_test
