#pragma once
// The characters the clients refuse in names and values they store or show: a
// single-byte <, >, ', ", TAB or DEL, the sequences "&lt;" and "&gt;" and, since a
// line break does not survive an XML attribute, any other control character.

#include <string_view>

namespace tarnwickd::util {

bool hasForbiddenCharacters(std::string_view text);

}  // namespace tarnwickd::util
