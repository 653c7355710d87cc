#include "dav/GfxXmlFile.h"

#include "XmlText.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxReplacingFile.h"

namespace {

constexpr long kFileErrorCode = 10000;

std::string declarationOf(const GfxNode& document) {
    std::string version = "1.0";
    for (int i = 0; i < document.getChildSize(); ++i) {
        const GfxNode* child = document.getChild(i);
        if (child->getType() == GfxNode::kDeclaration) version = child->getAttrOr("version", "1.0");
    }
    std::string out = "<?xml version=\"";
    dav::appendEscapedAttribute(version, out);
    out += "\" encoding=\"Shift_JIS\"?>";
    return out;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// A character reference is no help inside a name, so a name CP932 cannot hold makes
// the document unwritable rather than silently changed.
void requireWritableNames(const GfxNode& node) {
    const auto check = [](const std::string& name) {
        if (isAscii(name)) return;
        if (dav::cp932ToUtf8(dav::utf8ToCp932(name, dav::Unmappable::QuestionMark)) != name) {
            GFX_THROW(kFileErrorCode, "名前 \"" + name + "\" は Shift_JIS で書き出せません。");
        }
    };
    if (node.getType() == GfxNode::kElement) check(node.getName());
    for (const auto& attribute : node.getAttrs()) check(attribute.first);
    for (int i = 0; i < node.getChildSize(); ++i) requireWritableNames(*node.getChild(i));
}

}  // namespace

std::string gfxDocumentBytes(const GfxNode& document, bool formatted) {
    requireWritableNames(document);
    std::string text = declarationOf(document);
    if (document.getType() == GfxNode::kDocument) {
        for (int i = 0; i < document.getChildSize(); ++i) {
            const GfxNode& child = *document.getChild(i);
            if (child.getType() == GfxNode::kDeclaration) continue;
            if (formatted) text += '\n';
            dav::appendXml(child, formatted, 0, text);
        }
    } else {
        if (formatted) text += '\n';
        dav::appendXml(document, formatted, 0, text);
    }
    return dav::utf8ToCp932(text, dav::Unmappable::CharacterReference);
}

void gfxWriteXmlFile(const GfxNode& document, const std::string& path, bool formatted) {
    std::string bytes = gfxDocumentBytes(document, formatted);
    bytes += '\n';
    GfxReplacingFile file(path);
    file.write(bytes);
    file.commit();
}
