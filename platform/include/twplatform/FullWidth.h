#pragma once
// Half-width to full-width mapping, as the Japanese locale's full-width mapping
// of the original platform did: ASCII letters, digits, symbols and the blank
// become their full-width forms (the blank becomes U+3000), half-width katakana
// become full-width katakana with their sound marks joined (ｶﾞ -> ガ). A sound
// mark that cannot join stays a spacing mark (ﾟ -> ゜), since CP932 has no
// combining marks. Everything else passes unchanged.

#include <string>
#include <string_view>

namespace twplatform {

// UTF-8 in and out; bytes that are not UTF-8 come out as U+FFFD.
std::string toFullWidth(std::string_view utf8);

}  // namespace twplatform
