#pragma once
// Finds where any of a few two-byte pairs occurs in a text, many bytes per step.
//
// This is the first stage of the key searches: a key can only start where its
// first two bytes stand, and in a PDF's compressed streams such a pair turns
// up about once in 20 KiB, so nearly all of the text is passed over by a few
// vector compares and only the rare candidates are compared whole. With AVX2
// (chosen at run time) 32 positions are tried per step, otherwise 16 with the
// compiler's portable vectors.

#include <array>
#include <cstddef>
#include <string_view>

namespace papersize {

// Up to three (first, second) byte pairs; unused slots repeat the first pair.
struct BytePairs {
    static constexpr std::size_t kMaxPairs = 3;
    std::array<unsigned char, kMaxPairs> first{};
    std::array<unsigned char, kMaxPairs> second{};
};

// The first position p in [from, end) where text[p] and text[p + 1] are one of
// the pairs, or std::string_view::npos. `end` is clamped so that text[p + 1]
// lies inside the text.
std::size_t FindBytePair(std::string_view text, std::size_t from, std::size_t end, const BytePairs& pairs);

// The same on the portable path alone, which FindBytePair takes where AVX2 is
// missing; there so that both paths can be tested on any machine.
std::size_t FindBytePairPortable(std::string_view text, std::size_t from, std::size_t end, const BytePairs& pairs);

}  // namespace papersize
