#include "papersize/BadCharacterSearch.h"

#include <algorithm>

#include "papersize/CursorSweep.h"

namespace papersize {

namespace {

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

BadCharacterSearch::BadCharacterSearch(std::string_view pattern) : m_pattern(pattern) {
    m_distanceToEnd.fill(m_pattern.size());
    for (std::size_t i = 0; i < m_pattern.size(); ++i) {
        m_distanceToEnd[static_cast<unsigned char>(m_pattern[i])] = m_pattern.size() - 1 - i;
    }
}

std::size_t BadCharacterSearch::Shift(const char* window) const {
    const std::size_t length = m_pattern.size();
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
    return shift < 1 ? 2 : static_cast<std::size_t>(shift);
}

std::size_t BadCharacterSearch::FindStarts_(const char* text, std::size_t first, std::size_t last) const {
    for (std::size_t start = first; start <= last;) {
        const std::size_t shift = Shift(text + start);
        if (shift == 0) {
            return start;
        }
        start += shift;
    }
    return npos;
}

std::size_t BadCharacterSearch::FindStartingIn(std::string_view text, std::size_t first, std::size_t end) const {
    const std::size_t length = m_pattern.size();
    if (length == 0 || text.size() < length) {
        return npos;
    }
    end = std::min(end, text.size() - length + 1);
    for (std::size_t block = first; block < end; block += kBlockBytes) {
        const std::size_t blockLast = std::min(end - 1, block + kBlockBytes - 1);
        if (blockLast - block < kMinInterleavedBytes) {
            const std::size_t found = FindStarts_(text.data(), block, blockLast);
            if (found != npos) {
                return found;
            }
            continue;
        }
        const std::size_t found = FindWithCursors(*this, text.data(), block, blockLast);
        if (found != npos) {
            return found;
        }
    }
    return npos;
}

std::size_t BadCharacterSearch::Find(std::string_view text, std::size_t from, std::size_t to) const {
    const std::size_t length = m_pattern.size();
    to = std::min(to, text.size());
    if (length == 0 || from > to || to - from < length) {
        return npos;
    }
    return FindStartingIn(text, from, to - length + 1);
}

}  // namespace papersize
