/*
 * Finds the first position where any of up to three two-byte pairs begins. FindBytePair clamps the
 * end so that the byte after each position lies in the text. It then picks, at run time, the AVX2
 * loop of 32 positions per step or the portable 16-lane loop. Both loops compare a block and the
 * same block shifted by one byte against every pair. Both leave the final partial block, and the
 * portable loop also the block that holds a hit, to the one-by-one scan.
 */
#include "papersize/BytePairScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PAPERSIZE_HAVE_AVX2_PATH 1
#endif

namespace papersize {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kPairs = BytePairs::kMaxPairs;

bool IsPairAt(const unsigned char* text, std::size_t p, const BytePairs& pairs) {
    // Tries every slot. Unused slots repeat the first pair, so they cost compares but never change
    // the result.
    for (std::size_t k = 0; k < kPairs; ++k) {
        if (text[p] == pairs.first[k] && text[p + 1] == pairs.second[k]) {
            return true;
        }
    }
    return false;
}

// One position at a time over [from, end); also finishes what the vector
// loops leave at the end.
std::size_t FindPairOneByOne(const unsigned char* text, std::size_t from, std::size_t end, const BytePairs& pairs) {
    // end has already been clamped by the callers, so text[p + 1] is always inside the text.
    for (std::size_t p = from; p < end; ++p) {
        if (IsPairAt(text, p, pairs)) {
            return p;
        }
    }
    return npos;
}

// The compiler's portable vectors, 16 positions per step: SSE2 on x86-64,
// NEON on ARM. A step that holds a pair is searched again one by one.
using Lanes16 = unsigned char __attribute__((vector_size(16)));
using Words2 = std::uint64_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes16 = 16;

std::size_t FindPairPortable(const unsigned char* text, std::size_t from, std::size_t end, const BytePairs& pairs) {
    std::array<Lanes16, kPairs> first{};
    std::array<Lanes16, kPairs> second{};
    for (std::size_t k = 0; k < kPairs; ++k) {
        // Adding a byte to a vector sets every lane (cppcheck does not know vector types).
        // cppcheck-suppress constStatement
        first[k] = Lanes16{} + pairs.first[k];
        // cppcheck-suppress constStatement
        second[k] = Lanes16{} + pairs.second[k];
    }
    std::size_t i = from;
    // Each step reads bytes i..i+15 and i+1..i+16. Because i + 16 <= end <= size - 1, the last
    // byte read is still inside the text.
    for (; i + kLanes16 <= end; i += kLanes16) {
        Lanes16 here;
        Lanes16 next;
        // memcpy makes the loads safe at any alignment.
        std::memcpy(&here, text + i, sizeof here);
        std::memcpy(&next, text + i + 1, sizeof next);
        // Vector == yields all-ones or zero per lane. & requires both bytes of a pair at the same
        // position, and | merges the pairs.
        auto found = (here == first[0]) & (next == second[0]);
        for (std::size_t k = 1; k < kPairs; ++k) {
            found |= (here == first[k]) & (next == second[k]);
        }
        // Viewing the 16 lanes as two 64-bit words lets one OR tell whether any lane is set.
        const auto words = reinterpret_cast<Words2>(found);
        if ((words[0] | words[1]) != 0) {
            // Earlier blocks held no pair and this one holds at least one, so the one-by-one
            // rescan of just these 16 positions returns the first match overall.
            return FindPairOneByOne(text, i, i + kLanes16, pairs);
        }
    }
    // Finishes the fewer than 16 positions left before end.
    return FindPairOneByOne(text, i, end, pairs);
}

#ifdef PAPERSIZE_HAVE_AVX2_PATH
constexpr std::size_t kLanes32 = 32;

__attribute__((target("avx2"))) std::size_t FindPairAvx2(const unsigned char* text, std::size_t from,
                                                           std::size_t end, const BytePairs& pairs) {
    // Plain arrays: std::array would drop the vector type's alignment attributes.
    __m256i first[kPairs];   // NOLINT(modernize-avoid-c-arrays)
    __m256i second[kPairs];  // NOLINT(modernize-avoid-c-arrays)
    for (std::size_t k = 0; k < kPairs; ++k) {
        first[k] = _mm256_set1_epi8(static_cast<char>(pairs.first[k]));
        second[k] = _mm256_set1_epi8(static_cast<char>(pairs.second[k]));
    }
    std::size_t i = from;
    for (; i + kLanes32 <= end; i += kLanes32) {
        // Unaligned loads with the same bound as the portable loop, here i + 32 <= end.
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 1));
        __m256i found = _mm256_and_si256(_mm256_cmpeq_epi8(here, first[0]), _mm256_cmpeq_epi8(next, second[0]));
        for (std::size_t k = 1; k < kPairs; ++k) {
            found = _mm256_or_si256(found,
                                    _mm256_and_si256(_mm256_cmpeq_epi8(here, first[k]), _mm256_cmpeq_epi8(next, second[k])));
        }
        // movemask gathers the top bit of each byte lane, so bit k is set when position i+k holds
        // a pair.
        const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
        if (mask != 0) {
            // ctz gives the lowest set bit, which is the earliest position; a mask of 0b1000 gives
            // i+3. The mask is known to be nonzero here, so ctz has a defined result.
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
    return FindPairOneByOne(text, i, end, pairs);
}
#endif

// Every position tried reads the byte after it as well.
std::size_t ClampedEnd(std::string_view text, std::size_t end) {
    // For example, a 10-byte text with end 100 gives 9, so position 8 is the last one tried
    // because it reads byte 9. An empty or one-byte text gives 0, so nothing is tried.
    return std::min(end, text.empty() ? 0 : text.size() - 1);
}

const unsigned char* BytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::size_t FindBytePair(std::string_view text, std::size_t from, std::size_t end, const BytePairs& pairs) {
    end = ClampedEnd(text, end);
    // This also covers a from that lies past the text.
    if (from >= end) {
        return npos;
    }
#ifdef PAPERSIZE_HAVE_AVX2_PATH
    // The CPU is checked on every call, not once.
    if (__builtin_cpu_supports("avx2")) {
        return FindPairAvx2(BytesOf(text), from, end, pairs);
    }
#endif
    return FindPairPortable(BytesOf(text), from, end, pairs);
}

std::size_t FindBytePairPortable(std::string_view text, std::size_t from, std::size_t end, const BytePairs& pairs) {
    end = ClampedEnd(text, end);
    // The same clamp and bounds check as FindBytePair, then the portable loop only.
    return from >= end ? npos : FindPairPortable(BytesOf(text), from, end, pairs);
}

}  // namespace papersize
