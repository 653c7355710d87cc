#pragma once
// A bad-character search over one long range, run by several cursors at once.
//
// Each move of a search depends on the byte just read, so a single cursor
// waits for every load. Here the range is cut into equal stretches, one cursor
// per stretch, and the cursors take their steps in turn so that their loads
// overlap. Every cursor follows the pattern's rule over its stretch; the
// earliest match of the cursors is the first match in the range.

#include <cstddef>

#include "papersize/BadCharacterSearch.h"

namespace papersize {

// As many cursors as the machine's registers hold while they step.
inline constexpr std::size_t kSweepCursors = 12;

// The first match of `search` in `text` starting in [first, last], or
// std::string_view::npos. The window at `last` must lie inside the text.
std::size_t FindWithCursors(const BadCharacterSearch& search, const char* text, std::size_t first, std::size_t last);

}  // namespace papersize
