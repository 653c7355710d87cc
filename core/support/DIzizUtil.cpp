/*
 * Escapes and unescapes ampersands in text and reads the client or server version from the
 * registry.
 */
#include "jobcore/DIzizUtil.h"

#include <string_view>

#include "support/ModuleIdentity.h"
#include "twplatform/RegistryStore.h"

namespace {

constexpr std::string_view kEscapedAmpersand = "&amp;";

}  // namespace

// Only '&' changes, to "&amp;", so "A&B" becomes "A&amp;B"; the reserve is a lower bound because
// each replacement grows the text.
std::string DIzizUtil::ReplaceStr(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '&') {
            escaped += kEscapedAmpersand;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Rewrites the argument in place and returns that same string.
std::string& DIzizUtil::ReplaceAMPStr(std::string& text) {
    // One pass: the "&" a replacement leaves is not read again, so "&amp;amp;" -> "&amp;".
    std::string unescaped;
    unescaped.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        if (std::string_view(text).substr(position, kEscapedAmpersand.size()) == kEscapedAmpersand) {
            unescaped += '&';
            position += kEscapedAmpersand.size();
        } else {
            unescaped += text[position++];
        }
    }
    text = std::move(unescaped);
    return text;
}

void DIzizUtil::GetVersion(const std::string& kind, std::string& out) {
    // The output is cleared first, so any kind other than "client" or "server" yields an empty
    // string.
    out.clear();
    if (kind == "client") {
        // Without a registry value, the client falls back to the build version, which may itself
        // be empty.
        out = twplatform::readRegistryValue(twplatform::kClientRegistryKey, "version")
                  .value_or(std::string(jobcore_support::BuildVersion()));
    } else if (kind == "server") {
        out = twplatform::readRegistryValue(twplatform::kServerRegistryKey, "version").value_or("");
    }
}
