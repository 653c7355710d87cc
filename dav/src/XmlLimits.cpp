/*
 * Scans XML text once to find a start tag with too many attributes, before any parser sees it.
 * memchr jumps to each '<'; comments, CDATA sections and processing instructions are skipped to
 * their terminators, and inside other tags each '=' outside quotes counts as one attribute.
 */
#include "XmlLimits.h"

#include <cstring>

namespace dav {

namespace {

// Position just past the terminator that closes what starts at `from`, or the end.
std::size_t skipPast(std::string_view xml, std::size_t from, std::string_view terminator) {
    const std::size_t at = xml.find(terminator, from);
    // An unterminated construct jumps to the end, which ends the scan.
    return at == std::string_view::npos ? xml.size() : at + terminator.size();
}

}  // namespace

std::optional<std::size_t> findCrowdedStartTag(std::string_view xml, std::size_t maxAttributes) {
    std::size_t i = 0;
    while (i < xml.size()) {
        const void* found = std::memchr(xml.data() + i, '<', xml.size() - i);
        if (found == nullptr) return std::nullopt;
        const std::size_t tag = static_cast<std::size_t>(static_cast<const char*>(found) - xml.data());
        const std::string_view rest = xml.substr(tag);
        if (rest.substr(0, 4) == "<!--") {
            i = skipPast(xml, tag + 4, "-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            i = skipPast(xml, tag + 9, "]]>");
        } else if (rest.substr(0, 2) == "<?") {
            i = skipPast(xml, tag + 2, "?>");
        } else {
            // A start tag, end tag or declaration: every "=" outside quotes names an attribute.
            std::size_t attributes = 0;
            i = tag + 1;
            // A stray '<' ends the current tag so it begins a new scan rather than adding to this
            // tag's count; the closing '>' is left for memchr to pass.
            while (i < xml.size() && xml[i] != '>' && xml[i] != '<') {
                const char c = xml[i];
                if (c == '"' || c == '\'') {
                    // A quoted value is skipped whole, so <a href="x?b=c"> counts one attribute;
                    // an unclosed quote ends the scan.
                    i = skipPast(xml, i + 1, std::string_view(&c, 1));
                    continue;
                }
                // Returns the offset of the tag's '<': with maxAttributes 2, the third '='
                // returns.
                if (c == '=' && ++attributes > maxAttributes) return tag;
                ++i;
            }
        }
    }
    return std::nullopt;
}

}  // namespace dav
