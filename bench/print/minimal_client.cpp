// The least a program can do to talk to tarnwickd: start, then make a given number of
// loopback exchanges of the cheapest request (the configuration part "SystemCoope"),
// each on a connection of its own, as every exchange of the system is. No library of
// the system is loaded. The floor for the fixed cost of one print tool run.
//
//   minimal_client PORT EXCHANGES

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kRequest[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><wps><request provider=\"PMSSV\" service=\"getxmlparts\">"
    "<Config name=\"SystemCoope\"/></request></wps>";

bool writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0) return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int fd, char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t got = ::read(fd, data, length);
        if (got <= 0) return false;
        data += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

bool exchange(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string frame = "TWK1";
    const std::uint32_t length = sizeof kRequest - 1;
    for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>(length >> shift & 0xFF);
    frame.append(8, '\0');
    frame.append(kRequest, length);
    unsigned char header[16];
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              writeAll(fd, frame.data(), frame.size()) && readAll(fd, reinterpret_cast<char*>(header), sizeof header);
    if (ok) {
        std::string body(bigEndian(header + 4, 4) + bigEndian(header + 8, 8), '\0');
        ok = readAll(fd, body.data(), body.size());
    }
    ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal_client PORT EXCHANGES\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int exchanges = std::atoi(argv[2]);
    for (int i = 0; i < exchanges; ++i) {
        if (!exchange(port)) {
            std::fprintf(stderr, "minimal_client: exchange %d failed\n", i + 1);
            return 1;
        }
    }
    return 0;
}
