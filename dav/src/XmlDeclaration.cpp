/*
 * Reads the XML declaration's pseudo-attributes from raw bytes and recognizes encoding names that
 * mean CP932. readXmlDeclaration skips a UTF-8 byte order mark, requires "<?xml" followed by
 * whitespace and a closing "?>", then reads name="value" pairs. Parsing stops silently at the
 * first malformed pair and keeps what was read. isCp932 compares the lowercased encoding with a
 * fixed alias list.
 */
#include "XmlDeclaration.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace dav {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps tolower defined for bytes above 0x7F.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool XmlDeclaration::isCp932() const {
    static constexpr std::array<std::string_view, 9> kAliases = {
        "shift_jis", "shift-jis", "sjis", "x-sjis", "cp932", "windows-31j", "ms932", "ms_kanji", "csshiftjis"};
    const std::string name = lowered(encoding);
    // Exact match after lowering: "Shift_JIS" matches, "Shift_JIS " with a trailing space does
    // not.
    return std::find(kAliases.begin(), kAliases.end(), name) != kAliases.end();
}

XmlDeclaration readXmlDeclaration(std::string_view bytes) {
    XmlDeclaration declaration;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Whitespace after "<?xml" is required, so a processing instruction such as "<?xml-stylesheet"
    // does not count as a declaration.
    if (bytes.substr(0, 5) != "<?xml" || bytes.size() < 6 || !isSpace(bytes[5])) return declaration;
    // The first "?>" ends the declaration, even if one appears inside a quoted value.
    const std::size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return declaration;
    declaration.present = true;

    // For <?xml version="1.0" encoding='sjis'?> this yields version 1.0 and encoding sjis.
    std::string_view rest = bytes.substr(5, end - 5);
    while (!rest.empty()) {
        while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos) break;
        std::string_view name = rest.substr(0, equals);
        while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
        rest.remove_prefix(equals + 1);
        while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
        // An unquoted value ends parsing; earlier pairs stay set.
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) break;
        const char quote = rest.front();
        const std::size_t close = rest.find(quote, 1);
        if (close == std::string_view::npos) break;
        const std::string value(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        // Unknown names are ignored, and a repeated name overwrites the earlier value.
        if (name == "version") declaration.version = value;
        else if (name == "encoding") declaration.encoding = value;
        else if (name == "standalone") declaration.standalone = value;
    }
    return declaration;
}

}  // namespace dav
