/*
 * Turns raw profile values into the agent's integers, texts and paths. Integers parse a leading
 * decimal number and fall back when outside their range, texts are cut by UTF-8 code points, and
 * paths lose surrounding quotes or have backslashes converted.
 */
#include "ProfileValues.h"

#include <algorithm>
#include <charconv>

namespace twagent {
namespace {

// Continuation bytes have the bit pattern 10xxxxxx, so skipping them counts each code point once,
// at its lead byte.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string cutToCharacters(std::string text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Continuation(text[i])) continue;
        // The cut falls at the first lead byte beyond the limit, so a multibyte character is never
        // split. With limit 2, "aéb" becomes "aé".
        if (characters == limit) {
            text.resize(i);
            break;
        }
        ++characters;
    }
    return text;
}

}  // namespace

std::optional<long long> leadingInteger(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    const char* first = value->data();
    const char* last = first + value->size();
    // A leading plus is skipped because from_chars accepts only a minus sign, so "+5" gives 5.
    if (*first == '+') ++first;
    long long number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc()) return std::nullopt;
    (void)end;  // trailing text is ignored, as the original reader did
    return number;
}

int readInteger(const twplatform::PrivateProfile& profile, std::string_view section, std::string_view key,
                int fallback, int minimum, int maximum) {
    const std::optional<long long> number = leadingInteger(profile.value(section, key));
    if (!number || *number < minimum || *number > maximum) return fallback;
    return static_cast<int>(*number);
}

std::optional<std::string> readText(const twplatform::PrivateProfile& profile, std::string_view section,
                                    std::string_view key) {
    std::optional<std::string> text = profile.value(section, key);
    if (text) *text = cutToCharacters(std::move(*text), kProfileTextLimit);
    return text;
}

std::string withoutSurroundingQuotes(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

std::filesystem::path configuredPath(std::string_view text) {
    std::string path(text);
    if (!path.starts_with('/')) std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace twagent
