/*
 * Scans text byte by byte for characters the clients refuse, then searches it for the escaped
 * angle brackets.
 */
#include "util/ForbiddenCharacters.h"

namespace tarnwickd::util {

bool hasForbiddenCharacters(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '<' || c == '>' || c == '\'' || c == '"') return true;
    }
    // Checked apart from the loop, since each of these sequences spans four plain bytes.
    return text.find("&lt;") != std::string_view::npos || text.find("&gt;") != std::string_view::npos;
}

}  // namespace tarnwickd::util
