/*
 * Carries the searches of several patterns forward over one text, so the others share cache-warm
 * blocks behind a leading search. Each Progress records how far its pattern was tried and its
 * first match, and SearchOn_ stops extending it once a match is known. FindFirst runs the leader
 * alone briefly, then in doubling blocks with every open pattern following; FirstMatchBefore later
 * finishes one pattern alone up to a limit.
 */
#include "papersize/JointSearch.h"

#include <algorithm>
#include <stdexcept>

namespace papersize {

namespace {

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

JointSearch::JointSearch(std::string_view text, std::size_t from,
                         std::initializer_list<const BadCharacterSearch*> searches)
    : m_text(text) {
    if (searches.size() > kMaxPatterns) {
        throw std::invalid_argument("JointSearch: too many patterns");
    }
    for (const BadCharacterSearch* search : searches) {
        // endOfStarts is 0 for an empty pattern or one longer than the text, so such a search is
        // never open.
        const std::size_t endOfStarts =
            search->size() == 0 || text.size() < search->size() ? 0 : text.size() - search->size() + 1;
        m_progress[m_patterns++] = {search, from, npos, endOfStarts};
    }
}

JointSearch::Progress& JointSearch::At_(std::size_t index) {
    if (index >= m_patterns) {
        throw std::out_of_range("JointSearch: no such pattern");
    }
    return m_progress[index];
}

bool JointSearch::Open_(const Progress& progress) const {
    return progress.found == npos && progress.nextStart < progress.endOfStarts;
}

void JointSearch::SearchOn_(Progress& progress, std::size_t end) {
    end = std::min(end, progress.endOfStarts);
    if (Open_(progress) && progress.nextStart < end) {
        progress.found = progress.search->FindStartingIn(m_text, progress.nextStart, end);
        progress.nextStart = end;
    }
}

std::size_t JointSearch::FindFirst(std::size_t lead) {
    Progress& leader = At_(lead);
    SearchOn_(leader, leader.nextStart + kLeadAloneBytes);
    for (std::size_t blockBytes = 2 * kLeadAloneBytes; Open_(leader);
         blockBytes = std::min(2 * blockBytes, BadCharacterSearch::kBlockBytes)) {
        // Every open search over the same block, one after another, while the
        // block is in cache.
        const std::size_t blockEnd = leader.nextStart + blockBytes;
        for (std::size_t i = 0; i < m_patterns; ++i) {
            SearchOn_(m_progress[i], blockEnd);
        }
    }
    return leader.found;
}

std::size_t JointSearch::FirstMatchBefore(std::size_t index, std::size_t to) {
    Progress& progress = At_(index);
    const std::size_t length = progress.search->size();
    if (to < length) {
        return npos;
    }
    // Starts past to - length cannot fit before to; for example, with to 10 and length 4, starts
    // up to 6 are tried.
    SearchOn_(progress, to - length + 1);
    // A later match cannot fit when the first one does not.
    return progress.found != npos && progress.found + length <= to ? progress.found : npos;
}

}  // namespace papersize
