#pragma once
// Writes one start tag and its attributes straight into XML text, for answers with
// many elements that would cost more as nodes than as text:
//   XmlTag(out, "Field").attribute("Name", name).attribute("Value", value).close();
// close() ends an empty element; open() ends the start tag, and the caller writes
// the children and the end tag. Values are escaped; names are the caller's own.

#include <charconv>
#include <string>
#include <string_view>

#include "dav/GfxXmlEscape.h"

namespace tarnwickd::util {

class XmlTag {
public:
    XmlTag(std::string& out, std::string_view name) : m_out(out) {
        m_out += '<';
        m_out += name;
    }

    XmlTag& attribute(std::string_view name, std::string_view value) {
        begin(name);
        dav::appendEscapedAttribute(value, m_out);
        m_out += '"';
        return *this;
    }

    XmlTag& attribute(std::string_view name, long long number) {
        begin(name);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        m_out.append(digits, end);
        m_out += '"';
        return *this;
    }

    void close() { m_out += "/>"; }
    void open() { m_out += '>'; }

private:
    void begin(std::string_view name) {
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
    }

    std::string& m_out;
};

}  // namespace tarnwickd::util
