#pragma once
// The one rule for a well-formed UTF-8 sequence, shared by the UTF-8 check and the
// XML writers: the second byte's range depends on the lead, which rules out overlong
// forms, surrogates and values past U+10FFFF.

#include <cstddef>
#include <string_view>

namespace dav {

// Length of the well-formed multi-byte sequence at text[0] (2 to 4); 0 when text is
// empty, starts with an ASCII byte, or the sequence is not well-formed or is cut short.
std::size_t utf8SequenceLength(std::string_view text) noexcept;

}  // namespace dav
