/*
 * Holds accepted file extensions as lower-cased entries that each start with a dot. assign builds
 * them from a comma-separated text, and accepts compares a path's last extension against them
 * exactly, so nothing matches until assign has run.
 */
#include "support/AcceptedExtensions.h"

#include <algorithm>

namespace jobcore_support {
namespace {

// Lower-cases only A to Z and leaves every other byte unchanged, multi-byte text included, so the
// result does not depend on the C locale.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

}  // namespace

void AcceptedExtensions::assign(std::string_view commaSeparated) {
    m_entries.clear();
    const std::string lower = asciiLower(commaSeparated);
    std::string_view rest = lower;
    // For example, "tif,,PDF," gives ".tif" and ".pdf": empty pieces between or after commas are
    // dropped.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        if (!piece.empty()) m_entries.push_back("." + std::string(piece));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

bool AcceptedExtensions::accepts(std::string_view path) const {
    // Only "/" separates folders here. "a.b/c" has no extension, "c.tar.gz" yields ".gz", and
    // ".hidden" yields ".hidden".
    const std::size_t slash = path.find_last_of('/');
    const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    const std::string extension = asciiLower(fileName.substr(dot));
    return std::find(m_entries.begin(), m_entries.end(), extension) != m_entries.end();
}

}  // namespace jobcore_support
