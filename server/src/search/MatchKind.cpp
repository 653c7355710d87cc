/*
 * Turns a condition's text into a MatchKind through a four-slot list per key type, matched by word
 * or by index. It also holds the ASCII case folding and the text comparisons that the folder
 * search applies to file names. The number and date lists leave the fourth slot empty, and that
 * empty slot marks the end of the list.
 */
#include "search/MatchKind.h"

#include <array>
#include <charconv>

namespace tarnwickd::search {

namespace {

struct Offered {
    std::string_view word;
    MatchKind kind;
};

using Offers = std::array<Offered, 4>;

// Each type's list in the order the pages show it; a number type offers only three.
constexpr Offers kTextOffers{{{"等しい", MatchKind::Equal},
                              {"含む", MatchKind::Contains},
                              {"始まる", MatchKind::StartsWith},
                              {"終わる", MatchKind::EndsWith}}};
// Because of the empty fourth entry, parseMatchKind stops early, so position "3" yields nullopt
// for numbers.
constexpr Offers kNumberOffers{{{"等しい", MatchKind::Equal}, {"以上", MatchKind::AtLeast}, {"以下", MatchKind::AtMost}, {}}};
// Dates list AtMost before AtLeast, the reverse of the number list, so "1" means AtMost for a date
// but AtLeast for a number.
constexpr Offers kDateOffers{{{"等しい", MatchKind::Equal}, {"以前", MatchKind::AtMost}, {"以後", MatchKind::AtLeast}, {}}};

// Text is the fallback for any value outside the three cases.
const Offers& offersOf(KeyType type) {
    switch (type) {
        case KeyType::Number:
            return kNumberOffers;
        case KeyType::Date:
            return kDateOffers;
        case KeyType::Text:
            break;
    }
    return kTextOffers;
}

}  // namespace

std::optional<MatchKind> parseMatchKind(std::string_view text, KeyType type) {
    const Offers& offers = offersOf(type);
    std::size_t position = 0;
    // from_chars takes only plain digits, so "+1" or " 1" is not a position and is then looked up
    // as a word, which fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), position);
    // Only an all-digit text is a position: "1" gives Contains for text, "12" matches no index,
    // and "" matches no word because every listed word is non-empty.
    const bool byPosition = !text.empty() && error == std::errc() && end == text.data() + text.size();
    for (std::size_t i = 0; i < offers.size(); ++i) {
        if (offers[i].word.empty()) break;
        if (byPosition ? position == i : offers[i].word == text) return offers[i].kind;
    }
    return std::nullopt;
}

// Bytes from 0x80 up are left alone, so UTF-8 sequences come through unchanged.
std::string foldAsciiCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// AtLeast and AtMost always give false; an empty key would match every name under Contains,
// StartsWith and EndsWith.
bool textMatches(std::string_view name, std::string_view key, MatchKind kind) {
    switch (kind) {
        case MatchKind::Equal:
            return name == key;
        case MatchKind::Contains:
            return name.find(key) != std::string_view::npos;
        case MatchKind::StartsWith:
            return name.starts_with(key);
        case MatchKind::EndsWith:
            return name.ends_with(key);
        case MatchKind::AtLeast:
        case MatchKind::AtMost:
            break;
    }
    return false;
}

}  // namespace tarnwickd::search
