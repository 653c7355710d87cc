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
    explicit BadCharacterSearch(std::string_view pattern);

    // Position of the first match lying wholly inside [from, to) of `text`
    // (`to` is clamped to the text's end), or std::string_view::npos.
    std::size_t Find(std::string_view text, std::size_t from, std::size_t to) const;
    std::size_t Find(std::string_view text, std::size_t from = 0) const { return Find(text, from, text.size()); }

    // The move after comparing the window at `window` from the pattern's end;
    // 0 when it matches. The window must hold size() bytes.
    std::size_t Shift(const char* window) const;

    const std::string& pattern() const { return m_pattern; }
    std::size_t size() const { return m_pattern.size(); }

private:
    std::string m_pattern;
    // For each byte: the distance from its last occurrence in the pattern to
    // the pattern's end; the pattern's length for bytes it does not contain.
    std::array<std::size_t, 256> m_distanceToEnd{};
};

}  // namespace papersize
