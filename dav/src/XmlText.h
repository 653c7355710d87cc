#pragma once
// Serialising node trees to XML text (UTF-8); shared by getXml and the file writer.
//
// What XML 1.0 cannot carry is never written: control characters other than tab,
// line feed and carriage return, U+FFFE and U+FFFF, surrogates and bytes that are not
// UTF-8 each become U+FFFD (a character reference would not help: XML forbids those
// too). A stored value with such a character therefore still reads everywhere, with
// the replacement character where the unreadable one was.

#include <cstdint>
#include <string>
#include <string_view>

#include "dav/GfxXmlEscape.h"

class GfxNode;

namespace dav {

// Appends the node and its subtree, without recursion whatever the depth; depth sets
// the indentation of formatted output (capped, so that deep trees do not grow the
// output with the square of their depth).
void appendXml(const GfxNode& node, bool formatted, int depth, std::string& out);

}  // namespace dav

namespace dav {

// Replaces "&#NN;" and "&#xNN;" by their characters (UTF-8); anything else stays.
std::string decodeCharacterReferences(std::string_view text);

}  // namespace dav
