#pragma once
// Whole reads and writes on a connected socket, for the tests' stand-in servers.

#include <sys/socket.h>

#include <cstddef>
#include <string_view>

namespace tarnwick_test {

// Reads exactly length bytes; false when the peer closed or failed first.
inline bool receiveExactly(int fd, char* data, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::recv(fd, data + done, length - done, 0);
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Writes all bytes (never raising SIGPIPE); false when the peer went away first.
inline bool sendAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace tarnwick_test
