#pragma once
// Texts and attribute values written into XML (UTF-8), for code that writes XML text
// of its own (the server's answer records). What XML 1.0 cannot carry becomes U+FFFD;
// see XmlText.h in the library for the details.

#include <cstddef>
#include <string>
#include <string_view>

namespace dav {

void appendEscapedText(std::string_view text, std::string& out);
void appendEscapedAttribute(std::string_view value, std::string& out);

// Length of the UTF-8 sequence at text[0] when it encodes a character XML 1.0 allows
// (any byte below 0x80 counts as one, control or not); 0 otherwise.
std::size_t xmlCharacterLength(std::string_view text) noexcept;

}  // namespace dav
