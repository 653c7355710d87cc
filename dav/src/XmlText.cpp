#include "XmlText.h"

#include <algorithm>
#include <vector>

#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "Utf8Sequence.h"

namespace dav {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr int kMaxIndentDepth = 64;

// The ASCII bytes that both texts and attribute values write as they are.
constexpr bool isPlainAscii(unsigned char c) noexcept {
    return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"';
}

// Writes text, replacing what `reference` names and what XML cannot carry; runs of
// plain bytes are appended at once.
template <typename Reference>
void appendEscaped(std::string_view text, std::string& out, Reference reference) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isPlainAscii(c)) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = xmlCharacterLength(text.substr(i)); length > 0) {
                i += length;
                continue;
            }
        }
        out.append(text.substr(runStart, i - runStart));
        const std::string_view replacement = reference(static_cast<char>(c));
        out.append(replacement.empty() ? kReplacementCharacter : replacement);
        runStart = ++i;
    }
    out.append(text.substr(runStart));
}

}  // namespace

std::size_t xmlCharacterLength(std::string_view text) noexcept {
    if (text.empty()) return 0;
    if (static_cast<unsigned char>(text[0]) < 0x80) return 1;
    const std::size_t length = utf8SequenceLength(text);
    // U+FFFE and U+FFFF are not characters of XML.
    if (length == 3 && text.substr(0, 2) == "\xEF\xBF" && (text[2] == '\xBE' || text[2] == '\xBF')) return 0;
    return length;
}

void appendEscapedText(std::string_view text, std::string& out) {
    appendEscaped(text, out, [](char c) -> std::string_view {
        switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '"': return "\"";
            case '\r': return "&#13;";
            case '\n': return "\n";
            case '\t': return "\t";
            default: return {};
        }
    });
}

void appendEscapedAttribute(std::string_view value, std::string& out) {
    appendEscaped(value, out, [](char c) -> std::string_view {
        switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '"': return "&quot;";
            // Attribute-value normalisation would turn these into spaces on reading.
            case '\n': return "&#10;";
            case '\r': return "&#13;";
            case '\t': return "&#9;";
            default: return {};
        }
    });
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
    if (formatted) out.append(static_cast<std::size_t>(std::min(depth, kMaxIndentDepth)) * 2, ' ');
}

void appendEndTag(const GfxNode& element, std::string& out) {
    out += "</";
    out += element.getName();
    out += '>';
}

// A document or element whose children are being written.
struct OpenNode {
    const GfxNode* node;
    int nextChild;
    int depth;
};

// Writes what comes before the node's children; pushes it when it has children to write.
void open(const GfxNode& node, bool formatted, int depth, std::string& out, std::vector<OpenNode>& stack) {
    switch (node.getType()) {
        case GfxNode::kDocument:
            if (node.getChildSize() > 0) stack.push_back({&node, 0, depth});
            return;
        case GfxNode::kDeclaration:
            out += "<?xml";
            appendAttributes(node, out);
            out += "?>";
            return;
        case GfxNode::kText:
            appendEscapedText(node.getName(), out);
            return;
        default:
            break;
    }
    appendIndent(formatted, depth, out);
    out += '<';
    out += node.getName();
    appendAttributes(node, out);
    if (node.getChildSize() == 0 && node.getText().empty()) {
        out += "/>";
        return;
    }
    out += '>';
    appendEscapedText(node.getText(), out);
    if (node.getChildSize() > 0) {
        stack.push_back({&node, 0, depth});
    } else {
        appendEndTag(node, out);
    }
}

}  // namespace

void appendXml(const GfxNode& node, bool formatted, int depth, std::string& out) {
    std::vector<OpenNode> stack;
    open(node, formatted, depth, out, stack);
    while (!stack.empty()) {
        OpenNode& top = stack.back();
        const GfxNode& parent = *top.node;
        const bool document = parent.getType() == GfxNode::kDocument;
        if (top.nextChild < parent.getChildSize()) {
            const GfxNode& child = *parent.getChild(top.nextChild);
            if (formatted && (!document || top.nextChild > 0)) out += '\n';
            const int childDepth = document ? top.depth : top.depth + 1;
            ++top.nextChild;  // before open(), which may grow the stack under `top`
            open(child, formatted, childDepth, out, stack);
            continue;
        }
        if (!document) {
            if (formatted) {
                out += '\n';
                appendIndent(formatted, top.depth, out);
            }
            appendEndTag(parent, out);
        }
        stack.pop_back();
    }
}

}  // namespace dav

namespace dav {
namespace {

// Parses the reference starting at text[0] == '&'; 0 when it is not a character reference.
std::size_t parseReference(std::string_view text, char32_t& cp) {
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
        if (digit < 0 || value > 0x10FFFF) return 0;
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    }
    if (i == firstDigit || i == text.size() || value > 0x10FFFF) return 0;
    cp = value;
    return i + 1;
}

}  // namespace

std::string decodeCharacterReferences(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp = 0;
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
