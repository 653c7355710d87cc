#pragma once
// A Boyer-Moore search that uses the bad-character rule only, comparing from the
// pattern's end. On a mismatch at pattern position j against text byte c the
// window moves by (distance from the last occurrence of c to the pattern's end)
// - (pattern length - 1) + j; a move that comes out below 1 is taken as 2, which
// never skips a match. So every search gives the first match in its range.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace papersize {

class BadCharacterSearch {
public:
    // Long ranges are searched in blocks by several cursors at once (see
    // CursorSweep.h); shorter ones by one cursor.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMinInterleavedBytes = std::size_t{64} << 10;

    explicit BadCharacterSearch(std::string_view pattern);

    // Position of the first match lying wholly inside [from, to) of `text`
    // (`to` is clamped to the text's end), or std::string_view::npos.
    std::size_t Find(std::string_view text, std::size_t from, std::size_t to) const;
    std::size_t Find(std::string_view text, std::size_t from = 0) const { return Find(text, from, text.size()); }

    // Position of the first match of `text` that starts in [first, end), or
    // npos. Starts whose window would run past the text's end are not tried.
    std::size_t FindStartingIn(std::string_view text, std::size_t first, std::size_t end) const;

    // The move after comparing the window at `window` from the pattern's end;
    // 0 when it matches.
    std::size_t Shift(const char* window) const;
    // The move for a mismatch of byte `c` at the pattern's last position: the
    // distance from its last occurrence to the pattern's end; 0 for the last
    // byte itself, the pattern's length for bytes it does not contain.
    std::size_t DistanceToEnd(unsigned char c) const { return m_distanceToEnd[c]; }

    const std::string& pattern() const { return m_pattern; }
    std::size_t size() const { return m_pattern.size(); }

private:
    std::size_t FindStarts_(const char* text, std::size_t first, std::size_t last) const;

    std::string m_pattern;
    std::array<std::size_t, 256> m_distanceToEnd{};
};

}  // namespace papersize
