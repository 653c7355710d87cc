/*
 * Serializes GfxNode trees into UTF-8 XML text and decodes numeric character references. appendXml
 * dispatches on node type: a document writes its children, a declaration its attributes, a text
 * node its escaped content, and anything else is written as an element with attributes, text and
 * then children. With formatting, each child starts on its own line, indented two spaces per
 * depth.
 */
#include "XmlText.h"

#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"

namespace dav {

void appendEscapedText(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // A raw CR would be turned into a line feed by end-of-line handling on reading, so it
            // is kept as a reference.
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void appendEscapedAttribute(std::string_view value, std::string& out) {
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Only double quotes need escaping because values are always wrapped in double quotes.
            case '"': out += "&quot;"; break;
            // Attribute-value normalisation would turn these into spaces on reading.
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += c;
        }
    }
}

namespace {

void appendAttributes(const GfxNode& node, std::string& out) {
    for (const auto& [name, value] : node.getAttrs()) {
        out += ' ';
        out += name;
        out += "=\"";
        appendEscapedAttribute(value, out);
        out += '"';
    }
}

void appendIndent(bool formatted, int depth, std::string& out) {
    if (formatted) out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void appendElement(const GfxNode& node, bool formatted, int depth, std::string& out) {
    appendIndent(formatted, depth, out);
    out += '<';
    out += node.getName();
    appendAttributes(node, out);
    // Without children or text the element closes itself: <a x="1"/>.
    if (node.getChildSize() == 0 && node.getText().empty()) {
        out += "/>";
        return;
    }
    out += '>';
    // Text follows the start tag directly, before any children, and is never indented.
    appendEscapedText(node.getText(), out);
    if (node.getChildSize() > 0) {
        for (int i = 0; i < node.getChildSize(); ++i) {
            if (formatted) out += '\n';
            appendXml(*node.getChild(i), formatted, depth + 1, out);
        }
        // The end tag gets its own line only after children; a text-only element stays on one
        // line, as <a>x</a>.
        if (formatted) {
            out += '\n';
            appendIndent(formatted, depth, out);
        }
    }
    out += "</";
    out += node.getName();
    out += '>';
}

}  // namespace

void appendXml(const GfxNode& node, bool formatted, int depth, std::string& out) {
    switch (node.getType()) {
        case GfxNode::kDocument:
            for (int i = 0; i < node.getChildSize(); ++i) {
                // Document children are separated by newlines, with none before the first.
                if (formatted && i > 0) out += '\n';
                appendXml(*node.getChild(i), formatted, depth, out);
            }
            return;
        case GfxNode::kDeclaration:
            out += "<?xml";
            appendAttributes(node, out);
            out += "?>";
            return;
        case GfxNode::kText:
            // A text node keeps its content in its name.
            appendEscapedText(node.getName(), out);
            return;
        default:
            appendElement(node, formatted, depth, out);
    }
}

}  // namespace dav

namespace dav {
namespace {

// Parses the reference starting at text[0] == '&'; 0 when it is not a character reference.
std::size_t parseReference(std::string_view text, char32_t& cp) {
    // The shortest reference is four bytes, such as "&#9;"; "&amp;" fails here because its second
    // byte is not '#'.
    if (text.size() < 4 || text[1] != '#') return 0;
    const bool hex = text[2] == 'x';
    std::size_t i = hex ? 3 : 2;
    const std::size_t firstDigit = i;
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] != ';'; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // Rejecting once value exceeds 0x10FFFF before multiplying keeps the uint32 from
        // overflowing: the largest product is 0x10FFFF * 16 + 15.
        if (digit < 0 || value > 0x10FFFF) return 0;
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    }
    // No digits, no ';' or an out-of-range value is not a reference. "&#x41;" gives U+0041 and
    // returns 6.
    if (i == firstDigit || i == text.size() || value > 0x10FFFF) return 0;
    cp = value;
    return i + 1;
}

}  // namespace

std::string decodeCharacterReferences(std::string_view text) {
    // Without any '&' the text is copied unchanged.
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp = 0;
        // When a reference is not recognized, the '&' is copied literally and the scan resumes at
        // the next byte, so "&amp;" stays as it is.
        const std::size_t used = text.front() == '&' ? parseReference(text, cp) : 0;
        if (used > 0) {
            appendUtf8(cp, out);
            text.remove_prefix(used);
        } else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace dav
