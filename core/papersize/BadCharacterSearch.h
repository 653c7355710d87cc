#pragma once
// A Boyer-Moore search that uses the bad-character rule only, comparing from the
// pattern's end. On a mismatch at pattern position j against text byte c the
// window moves by (distance from the last occurrence of c to the pattern's end)
// - (pattern length - 1) + j; a move that comes out below 1 is taken as 2, which
// never skips a match.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace papersize {

class BadCharacterSearch {
public:
    // Each move depends on the byte just read, so one search waits for every
    // load. Long ranges are therefore cut into blocks whose stretches are
    // searched by several cursors at once, each running the same search; the
    // earliest match of the first block holding one is the result.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t kCursors = 8;
    static constexpr std::size_t kMinInterleavedBytes = std::size_t{64} << 10;

    explicit BadCharacterSearch(std::string_view pattern);

    // Position of the first match lying wholly inside [from, to) of `text`
    // (`to` is clamped to the text's end), or std::string_view::npos.
    std::size_t Find(std::string_view text, std::size_t from, std::size_t to) const;
    std::size_t Find(std::string_view text, std::size_t from = 0) const { return Find(text, from, text.size()); }

    std::size_t size() const { return m_pattern.size(); }

private:
    // The move after comparing the window at `window`; 0 when it matches.
    std::size_t Shift_(const char* window) const;
    // The first match starting in [first, last], by one cursor or by several.
    std::size_t FindStarts_(const char* text, std::size_t first, std::size_t last) const;
    std::size_t FindStartsInterleaved_(const char* text, std::size_t first, std::size_t last) const;

    std::string m_pattern;
    // Distance from the last occurrence of each byte to the pattern's end;
    // the pattern length for bytes it does not contain.
    std::array<std::size_t, 256> m_distanceToEnd{};
};

}  // namespace papersize
