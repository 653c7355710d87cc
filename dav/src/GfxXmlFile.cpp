/*
 * Turns a GfxNode tree into CP932 bytes and writes them to a file. gfxDocumentBytes first checks
 * that every name in the tree can be written, builds UTF-8 text that starts with its own
 * declaration, appends the content through appendXml and converts the result, writing unmappable
 * characters as character references. gfxWriteXmlFile adds a final newline and writes through
 * GfxReplacingFile.
 */
#include "dav/GfxXmlFile.h"

#include "XmlOutput.h"
#include "XmlText.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "dav/GfxReplacingFile.h"

namespace {

std::string declarationOf(const GfxNode& document) {
    std::string version = "1.0";
    for (int i = 0; i < document.getChildSize(); ++i) {
        const GfxNode* child = document.getChild(i);
        // The last declaration child's version wins; the encoding is always Shift_JIS, whatever
        // the tree's declaration said, because the text is converted to it.
        if (child->getType() == GfxNode::kDeclaration) version = child->getAttrOr("version", "1.0");
    }
    std::string out = "<?xml version=\"";
    dav::appendEscapedAttribute(version, out);
    out += "\" encoding=\"Shift_JIS\"?>";
    return out;
}

}  // namespace

std::string gfxDocumentBytes(const GfxNode& document, bool formatted) {
    dav::requireWritableNames(document, true);
    std::string text = declarationOf(document);
    // Declaration children are skipped because declarationOf has already written the one
    // declaration.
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
    // commit is reached only when write returned without throwing.
    file.commit();
}
