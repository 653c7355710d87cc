#include "papersize/BadCharacterSearch.h"

#include <algorithm>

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

std::size_t BadCharacterSearch::Shift_(const char* window) const {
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
        const std::size_t shift = Shift_(text + start);
        if (shift == 0) {
            return start;
        }
        start += shift;
    }
    return npos;
}

std::size_t BadCharacterSearch::FindStartsInterleaved_(const char* text, std::size_t first, std::size_t last) const {
    struct Cursor {
        std::size_t start;
        std::size_t last;  // last start of its stretch
    };
    const std::size_t stretch = (last - first + kCursors) / kCursors;
    std::array<Cursor, kCursors> cursors{};
    for (std::size_t k = 0; k < kCursors; ++k) {
        cursors[k] = {first + k * stretch, std::min(last, first + (k + 1) * stretch - 1)};
    }
    const auto stop = [](Cursor& cursor) { cursor = {1, 0}; };
    std::size_t found = npos;
    for (bool running = true; running;) {
        running = false;
        for (std::size_t k = 0; k < kCursors; ++k) {
            Cursor& cursor = cursors[k];
            if (cursor.start > cursor.last) {
                continue;
            }
            running = true;
            const std::size_t shift = Shift_(text + cursor.start);
            if (shift != 0) {
                cursor.start += shift;
                continue;
            }
            // Earlier stretches may still hold an earlier match; later ones cannot.
            found = std::min(found, cursor.start);
            std::for_each(cursors.begin() + static_cast<std::ptrdiff_t>(k), cursors.end(), stop);
        }
    }
    return found;
}

std::size_t BadCharacterSearch::Find(std::string_view text, std::size_t from, std::size_t to) const {
    const std::size_t length = m_pattern.size();
    to = std::min(to, text.size());
    if (length == 0 || from > to || to - from < length) {
        return npos;
    }
    const std::size_t lastStart = to - length;
    for (std::size_t block = from; block <= lastStart; block += kBlockBytes) {
        const std::size_t blockLast = std::min(lastStart, block + kBlockBytes - 1);
        const std::size_t found = blockLast - block < kMinInterleavedBytes
                                      ? FindStarts_(text.data(), block, blockLast)
                                      : FindStartsInterleaved_(text.data(), block, blockLast);
        if (found != npos) {
            return found;
        }
    }
    return npos;
}

}  // namespace papersize
