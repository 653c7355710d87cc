#pragma once
// The searches of up to three patterns over one text, each for its first match
// at or after the same start position, carried forward together.
//
// One search leads: it runs until it finds its match. The others need at least
// the same stretch of text, so they go over each block right after the leader,
// while the block is still in cache, and a large text is read from memory once
// rather than once per pattern. Each pattern keeps the result a single
// BadCharacterSearch::Find over its range gives: a search may look past where
// it is finally asked to go, which changes nothing, because the first match is
// the only one it keeps.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "papersize/BadCharacterSearch.h"

namespace papersize {

class JointSearch {
public:
    static constexpr std::size_t kMaxPatterns = 3;
    // The leader first looks this far alone: a match close by (a page box near
    // the start, the next of many small pages, an unreadable box followed by
    // another) then leaves the others only the short stretch up to it, as if
    // each ran on its own. Beyond it the shared blocks double in size up to
    // BadCharacterSearch::kBlockBytes, so the others never look much further
    // than the leader went.
    static constexpr std::size_t kLeadAloneBytes = BadCharacterSearch::kMinInterleavedBytes;

    // At most kMaxPatterns searches (std::invalid_argument otherwise), which
    // must outlive this object.
    JointSearch(std::string_view text, std::size_t from, std::initializer_list<const BadCharacterSearch*> searches);

    // Searches on until pattern `lead` has its first match, taking every
    // pattern without a match along; that match, or npos at the text's end.
    std::size_t FindFirst(std::size_t lead);

    // The first match of pattern `index` lying wholly inside [from, to);
    // searches on alone as far as that needs.
    std::size_t FirstMatchBefore(std::size_t index, std::size_t to);

private:
    struct Progress {
        const BadCharacterSearch* search = nullptr;
        std::size_t nextStart = 0;    // first window start not tried yet
        std::size_t found = std::string_view::npos;
        std::size_t endOfStarts = 0;  // one past the last start whose window fits the text
    };

    Progress& At_(std::size_t index);
    bool Open_(const Progress& progress) const;
    // Tries the starts before `end` not tried yet, unless a match is known.
    void SearchOn_(Progress& progress, std::size_t end);

    std::string_view m_text;
    std::array<Progress, kMaxPatterns> m_progress{};
    std::size_t m_patterns = 0;
};

}  // namespace papersize
