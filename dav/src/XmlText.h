#pragma once
// Serialising node trees to XML text (UTF-8); shared by getXml and the file writer.

#include <cstdint>
#include <string>
#include <string_view>

class GfxNode;

namespace dav {

void appendEscapedText(std::string_view text, std::string& out);
void appendEscapedAttribute(std::string_view value, std::string& out);
// Appends the node and its subtree; depth sets the indentation of formatted output.
void appendXml(const GfxNode& node, bool formatted, int depth, std::string& out);

}  // namespace dav

namespace dav {

// Replaces "&#NN;" and "&#xNN;" by their characters (UTF-8); anything else stays.
std::string decodeCharacterReferences(std::string_view text);

}  // namespace dav
