/*
 * Reads INI-style text into sections of key-value strings: '[name]' lines open a section,
 * 'key=value' lines fill it and ';' lines are comments. load reads the whole file and hands it to
 * parse; lookups find the section first, then the key in it.
 */
#include "twplatform/PrivateProfile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace twplatform {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF lines parse like LF ones; all
// blanks give an empty view.
std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool PrivateProfile::CaseInsensitiveLess::operator()(std::string_view a,
                                                     std::string_view b) const noexcept {
    // Folds only A-Z; comparing as unsigned char sorts bytes 0x80 and up after ASCII.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return static_cast<unsigned char>(asciiLower(x)) <
                                                   static_cast<unsigned char>(asciiLower(y));
                                        });
}

PrivateProfile PrivateProfile::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file gives an empty profile, not an error.
    if (!in) return {};
    std::ostringstream contents;
    contents << in.rdbuf();
    return parse(contents.str());
}

PrivateProfile PrivateProfile::parse(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());

    PrivateProfile profile;
    Section* current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // Without ']' the rest of the line is the name: "[Main" and "[ Main ]" both give
            // "Main".
            const std::string_view name =
                trimBlanks(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            // operator[] reopens a repeated section, so its later keys merge into it.
            current = &profile.sections_[std::string(name)];
            continue;
        }
        const auto equals = line.find('=');
        // Keys before any section header and lines without '=' are skipped.
        if (current == nullptr || equals == std::string_view::npos) continue;
        const std::string_view key = trimBlanks(line.substr(0, equals));
        if (key.empty()) continue;
        // Splits at the first '=', so "a = b=c" gives key "a" and value "b=c"; try_emplace keeps
        // the first value when a key repeats.
        current->try_emplace(std::string(key), std::string(trimBlanks(line.substr(equals + 1))));
    }
    return profile;
}

bool PrivateProfile::hasSection(std::string_view section) const {
    return sections_.find(section) != sections_.end();
}

std::optional<std::string> PrivateProfile::value(std::string_view section,
                                                 std::string_view key) const {
    const auto found = sections_.find(section);
    if (found == sections_.end()) return std::nullopt;
    const auto entry = found->second.find(key);
    if (entry == found->second.end()) return std::nullopt;
    return entry->second;
}

}  // namespace twplatform
