/*
 * Fills 16 bytes from getrandom and spells them as lowercase hexadecimal, two digits per byte, cut
 * to the length asked for.
 */
#include "util/RandomId.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tarnwickd::util {

std::string randomHex(std::size_t hexDigits) {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, or fail with EINTR when a signal arrives, so
    // the loop asks again until all 16 bytes are filled.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    // A request above 32 yields all 32 digits; a request for 8 yields the digits of the first four
    // bytes.
    hex.resize(std::min(hexDigits, hex.size()));
    return hex;
}

}  // namespace tarnwickd::util
