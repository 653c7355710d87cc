/*
 * Searches for one fixed byte pattern using the bad-character rule alone. The constructor records,
 * for each byte, its distance from its last occurrence to the pattern's end. Shift compares one
 * window from the right and turns the mismatching byte's distance into a move. Find slides the
 * window through the range, adding each move, until Shift reports a match or the window would
 * leave the range.
 */
#include "papersize/BadCharacterSearch.h"

#include <algorithm>

namespace papersize {

BadCharacterSearch::BadCharacterSearch(std::string_view pattern) : m_pattern(pattern) {
    // Bytes absent from the pattern keep the full length. Because the loop runs left to right,
    // later occurrences overwrite earlier ones, so the last occurrence wins. For "abc" this gives
    // a→2, b→1, c→0 and 3 for every other byte.
    m_distanceToEnd.fill(m_pattern.size());
    for (std::size_t i = 0; i < m_pattern.size(); ++i) {
        // The cast to unsigned char keeps bytes 0x80 and above at indexes 128 to 255 instead of
        // negative ones.
        m_distanceToEnd[static_cast<unsigned char>(m_pattern[i])] = m_pattern.size() - 1 - i;
    }
}

std::size_t BadCharacterSearch::Shift(const char* window) const {
    const std::size_t length = m_pattern.size();
    // Requires a non-empty pattern, since length - 1 would wrap. Find checks for this before
    // calling Shift.
    std::size_t j = length - 1;
    while (window[j] == m_pattern[j]) {
        if (j == 0) {
            return 0;
        }
        --j;
    }
    const auto c = static_cast<unsigned char>(window[j]);
    // distance - (length - 1) + j, kept in signed arithmetic
    const auto shift = static_cast<std::ptrdiff_t>(m_distanceToEnd[c]) - static_cast<std::ptrdiff_t>(length - 1) +
                       static_cast<std::ptrdiff_t>(j);
    // For "abc", the window "xbc" mismatches at j=0 and moves 3-2+0=1, and "abd" mismatches at j=2
    // and moves 3. The window "cbc" would give 0-2+0=-2, which is taken as 2.
    return shift < 1 ? 2 : static_cast<std::size_t>(shift);
}

std::size_t BadCharacterSearch::Find(std::string_view text, std::size_t from, std::size_t to) const {
    const std::size_t length = m_pattern.size();
    to = std::min(to, text.size());
    // Testing from > to first keeps to - from from wrapping. An empty pattern finds nothing.
    if (length == 0 || from > to || to - from < length) {
        return std::string_view::npos;
    }
    // The bound keeps the whole window inside the range. For example, with a text of 10 bytes and
    // a 3-byte pattern, the last start tried is 7.
    for (std::size_t start = from; start <= to - length;) {
        const std::size_t shift = Shift(text.data() + start);
        if (shift == 0) {
            return start;
        }
        start += shift;
    }
    return std::string_view::npos;
}

}  // namespace papersize
