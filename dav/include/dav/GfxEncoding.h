#pragma once
// CP932 (what Windows calls Shift_JIS) at the edges, UTF-8 inside.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dav {

enum class Unmappable {
    CharacterReference,  // "&#NNNN;" (inside XML)
    QuestionMark,        // "?" (plain texts)
};

std::string utf8ToCp932(std::string_view utf8, Unmappable policy = Unmappable::CharacterReference);

// Strict decoding: nullopt when a byte sequence is not CP932; errorOffset then holds
// the offset of the first bad byte.
std::optional<std::string> cp932ToUtf8(std::string_view bytes, std::size_t* errorOffset = nullptr);

// Lenient decoding: bad bytes become U+FFFD. For texts from peers that must not fail.
std::string cp932ToUtf8Lenient(std::string_view bytes);

// Strict UTF-8 check (no overlong forms, surrogates or values past U+10FFFF); when the
// text is not UTF-8, errorOffset holds the offset of the first bad byte.
bool isValidUtf8(std::string_view text, std::size_t* errorOffset = nullptr);

// One code point as UTF-8.
void appendUtf8(char32_t cp, std::string& out);

// UTF-8 and wide text (one wchar_t per code point). Bad UTF-8 bytes and values that
// are no code point become U+FFFD.
std::wstring utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::wstring_view wide);

// 1-based line number of a byte offset (counts line feeds before it).
std::size_t lineOfOffset(std::string_view text, std::size_t offset);

}  // namespace dav
