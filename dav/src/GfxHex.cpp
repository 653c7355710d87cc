/*
 * Converts between hexadecimal dumps and either raw bytes or text carried as CP932.
 */
#include "dav/GfxHex.h"

#include "dav/GfxEncoding.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string gfxHexDumpBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Uppercase, high nibble first: the byte 0xA5 becomes "A5".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::string gfxHexRestoreBytes(std::string_view hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // Reads the input in pairs and stops at the first pair holding a non-hex digit. Digits of
    // either case are accepted, and an odd final digit is dropped, so "414" gives "A".
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) break;
        bytes += static_cast<char>((high << 4) | low);
    }
    return bytes;
}

std::string gfxHexDump(std::string_view utf8Text) {
    // Characters that CP932 cannot hold are dumped as numeric character references.
    return gfxHexDumpBytes(dav::utf8ToCp932(utf8Text, dav::Unmappable::CharacterReference));
}

std::string gfxHexRestore(std::string_view hex) {
    return dav::cp932ToUtf8Lenient(gfxHexRestoreBytes(hex));
}
