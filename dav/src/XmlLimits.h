#pragma once
// How much of a document the reader accepts, whoever sent it. Real documents of the
// system (plot command files, answers, configuration) nest a few levels, carry a few
// dozen attributes per element and need far more than 16 bytes per element; the limits
// lie far above that and keep a hostile document from exhausting stack, memory or time.

#include <cstddef>
#include <optional>
#include <string_view>

namespace dav {

// Elements open at once.
inline constexpr std::size_t kMaxXmlDepth = 256;
// Attributes of one element. libxml2 checks names for duplicates pairwise, so the cost of
// one start tag grows with the square of its attributes: this is checked before parsing.
inline constexpr std::size_t kMaxXmlAttributes = 1024;
// Elements per document: a base plus one per 16 bytes of input, so that the tree's
// memory stays proportional to the input's size.
inline constexpr std::size_t kElementBudgetBase = 4096;
inline constexpr std::size_t kBytesPerBudgetedElement = 16;

inline constexpr std::size_t elementBudget(std::size_t inputBytes) noexcept {
    return kElementBudgetBase + inputBytes / kBytesPerBudgetedElement;
}

// Offset of the first start tag with more than maxAttributes attributes, if any. A
// linear scan that skips comments, CDATA sections, processing instructions and quoted
// values; it only looks for crowded start tags, the parser judges everything else.
std::optional<std::size_t> findCrowdedStartTag(std::string_view xml, std::size_t maxAttributes);

}  // namespace dav
