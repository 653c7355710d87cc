/*
 * Finds the first `<request` tag that is followed by whitespace, '>' or '/', then reads its
 * attributes by hand, keeping `provider`, `service` and `session-id`. Any malformed step ends the
 * scan and keeps what was read so far, so an odd start yields an empty or partial head rather than
 * an error.
 */
#include "services/RequestHead.h"

#include <cctype>

namespace tarnwickd::services {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The start of the request element's attributes, or npos.
std::size_t requestAttributes(std::string_view xml) {
    constexpr std::string_view kTag = "<request";
    for (std::size_t at = xml.find(kTag); at != std::string_view::npos; at = xml.find(kTag, at + 1)) {
        const std::size_t after = at + kTag.size();
        // The check on the next character skips longer names such as "<requests"; a "<request" at
        // the very end of the buffer does not count.
        if (after < xml.size() && (isSpace(xml[after]) || xml[after] == '>' || xml[after] == '/')) return after;
    }
    return std::string_view::npos;
}

}  // namespace

RequestHead readRequestHead(std::string_view xml) {
    RequestHead head;
    std::size_t i = requestAttributes(xml);
    while (i != std::string_view::npos && i < xml.size()) {
        while (i < xml.size() && isSpace(xml[i])) ++i;
        // Whitespace, then '>' or '/', ends the start tag and the scan.
        if (i >= xml.size() || xml[i] == '>' || xml[i] == '/') break;
        const std::size_t nameStart = i;
        while (i < xml.size() && xml[i] != '=' && !isSpace(xml[i]) && xml[i] != '>') ++i;
        const std::string_view name = xml.substr(nameStart, i - nameStart);
        while (i < xml.size() && isSpace(xml[i])) ++i;
        if (i >= xml.size() || xml[i] != '=') break;
        ++i;
        while (i < xml.size() && isSpace(xml[i])) ++i;
        if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\'')) break;
        const char quote = xml[i++];
        // The value runs to the next matching quote, without entity decoding:
        // session-id="ab&amp;c" is kept as "ab&amp;c".
        const std::size_t end = xml.find(quote, i);
        if (end == std::string_view::npos) break;
        const std::string value(xml.substr(i, end - i));
        // Names match case-sensitively, and a repeated attribute overwrites the earlier value.
        if (name == "provider") head.provider = value;
        if (name == "service") head.service = value;
        if (name == "session-id") head.sessionId = value;
        i = end + 1;
    }
    return head;
}

}  // namespace tarnwickd::services
