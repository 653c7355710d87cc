#pragma once
// The XML declaration at the start of a byte stream, read before any decoding so that
// the bytes can be turned into UTF-8 by the encoding it names.

#include <string>
#include <string_view>

namespace dav {

struct XmlDeclaration {
    bool present = false;
    std::string version;
    std::string encoding;
    std::string standalone;

    // Shift_JIS and its aliases all mean what Windows wrote: code page 932.
    bool isCp932() const;
};

XmlDeclaration readXmlDeclaration(std::string_view bytes);

}  // namespace dav
