/*
 * Parses XML from a file or a buffer into the GfxNode tree under m_root. A document declared as
 * Shift_JIS is first converted from CP932 to UTF-8. The text then goes to a libxml2 push parser in
 * 64 KiB pieces, and its SAX callbacks build elements through a TreeBuilder. Callbacks record only
 * the first failure and stop the parser. DOCTYPE, nesting beyond 256 levels and network access are
 * refused. Once every check passes, a declaration node and the new elements are moved into m_root.
 */
#include "dav/GfxSax2.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "XmlDeclaration.h"
#include "XmlText.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"

namespace {

constexpr long kXmlErrorCode = 10000;
constexpr std::size_t kFeedChunk = std::size_t{64} * 1024;
// Deeper documents are refused: the system's documents nest a few levels, and a tree
// millions of levels deep would exhaust the stack when it is copied or freed.
constexpr std::size_t kMaxDepth = 256;

[[noreturn]] void throwAtLine(const std::string& source, std::size_t line, const std::string& detail) {
    GFX_THROW(kXmlErrorCode, source + " の " + std::to_string(line) + " 行目: " + detail);
}

// Builds the node tree from SAX events into a detached document, so that a failed
// parse leaves the caller's root untouched.
struct TreeBuilder {
    GfxNode& document;
    // The elements whose end tags have not yet arrived, innermost last; the top of this stack
    // receives new children and text.
    std::vector<GfxNode*> open;
    bool failed = false;
    std::string error;
    std::size_t errorLine = 0;

    void fail(std::string message, std::size_t line) {
        // Only the first failure is kept, with its line; later calls change nothing.
        if (failed) return;
        failed = true;
        error = std::move(message);
        errorLine = line;
    }
};

TreeBuilder& builderOf(void* context) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    return *static_cast<TreeBuilder*>(parser->_private);
}

std::string_view view(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

std::string_view view(const xmlChar* begin, const xmlChar* end) {
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

std::string qualifiedName(const xmlChar* prefix, const xmlChar* localName) {
    std::string name;
    if (prefix != nullptr) {
        name = view(prefix);
        name += ':';
    }
    name += view(localName);
    return name;
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                    const xmlChar** attributes) {
    TreeBuilder& builder = builderOf(context);
    // With 256 elements open, the next start tag fails, so an element may sit at most 256 levels
    // deep, with the outermost counting as one.
    if (builder.open.size() >= kMaxDepth) {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        builder.fail("要素の入れ子が深すぎます（" + std::to_string(kMaxDepth) + " 段まで）。",
                     static_cast<std::size_t>(xmlSAX2GetLineNumber(parser)));
        xmlStopParser(parser);
        return;
    }
    // With nothing open, the element is top-level and goes under the detached document.
    GfxNode& parent = builder.open.empty() ? builder.document : *builder.open.back();
    GfxNode* node = parent.spawn(qualifiedName(prefix, localName));
    for (int i = 0; i < namespaceCount; ++i) {
        // The namespace array holds a prefix and URI pair for each declaration; a null prefix is
        // the default namespace, stored as a plain xmlns attribute.
        const xmlChar* nsPrefix = namespaces[static_cast<std::ptrdiff_t>(2) * i];
        const std::string name = nsPrefix != nullptr ? "xmlns:" + std::string(view(nsPrefix)) : "xmlns";
        node->setAttr(name, view(namespaces[static_cast<std::ptrdiff_t>(2) * i + 1]));
    }
    for (int i = 0; i < attributeCount; ++i) {
        // libxml2 gives five pointers per attribute: local name, prefix, URI, and the value's
        // begin and end.
        const xmlChar** attribute = attributes + static_cast<std::ptrdiff_t>(5) * i;
        node->setAttr(qualifiedName(attribute[1], attribute[0]),
                      dav::decodeCharacterReferences(view(attribute[3], attribute[4])));
    }
    builder.open.push_back(node);
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    TreeBuilder& builder = builderOf(context);
    if (builder.open.empty()) return;
    GfxNode* node = builder.open.back();
    builder.open.pop_back();
    // Indentation between child elements is layout, not content.
    if (node->getChildSize() > 0 && isBlank(node->getText())) node->setText({});
}

void onCharacters(void* context, const xmlChar* text, int length) {
    TreeBuilder& builder = builderOf(context);
    if (builder.open.empty()) return;
    // One element's text may arrive in several calls and is appended; text outside any element is
    // dropped.
    builder.open.back()->appendText(view(text, text + length));
}

void onInternalSubset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    // Documents of this system never carry a DTD; refusing it keeps entity expansion
    // and external files out of reach.
    builderOf(context).fail("DOCTYPE は使用できません。", static_cast<std::size_t>(xmlSAX2GetLineNumber(parser)));
    xmlStopParser(parser);
}

void onStructuredError(void* context, xmlErrorPtr error) {
    // Warnings are ignored, and trailing newlines and spaces are trimmed from libxml2's message.
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    std::string message = error->message != nullptr ? error->message : "XML の形式が正しくありません。";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    builderOf(context).fail(message, static_cast<std::size_t>(error->line));
}

struct ParserDeleter {
    void operator()(xmlParserCtxtPtr parser) const noexcept { xmlFreeParserCtxt(parser); }
};

void initialiseLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::string readWholeFile(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a missing or unreachable path from throwing a filesystem
    // exception; the check reports it with this code's own error instead.
    if (!std::filesystem::is_regular_file(path, error)) {
        GFX_THROW(kXmlErrorCode, "ファイル \"" + path + "\" が見つからないか、ファイルではありません。");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) GFX_THROW(kXmlErrorCode, "ファイル \"" + path + "\" を開けません。");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) GFX_THROW(kXmlErrorCode, "ファイル \"" + path + "\" を読み込めません。");
    return bytes;
}

}  // namespace

void GfxSax2::parseFile(const std::string& path) {
    std::string bytes = readWholeFile(path);
    // Passing the bytes as releasable lets parseBytes free them once they have been converted.
    parseBytes(bytes, &bytes, path);
}

void GfxSax2::parse(const char* buffer, std::size_t length, int) {
    if (buffer == nullptr) GFX_THROW(kXmlErrorCode, "XML データがありません。");
    parseBytes(std::string_view(buffer, length), nullptr, "XML データ");
}

void GfxSax2::parseBytes(std::string_view input, std::string* releasable, const std::string& sourceName) {
    initialiseLibxml();
    const dav::XmlDeclaration declaration = dav::readXmlDeclaration(input);

    std::string converted;
    std::string_view text = input;
    // NONET keeps libxml2 off the network, and NOCDATA hands CDATA sections over as plain text.
    int options = XML_PARSE_NONET | XML_PARSE_NOCDATA;
    if (declaration.isCp932()) {
        std::size_t badOffset = 0;
        std::optional<std::string> utf8 = dav::cp932ToUtf8(input, &badOffset);
        if (!utf8) {
            // The line is counted in the raw bytes, up to the first byte that cannot be decoded.
            throwAtLine(sourceName, dav::lineOfOffset(input, badOffset),
                        "Shift_JIS として読めないバイトがあります。");
        }
        converted = std::move(*utf8);
        text = converted;
        // The declaration still says Shift_JIS but the text is now UTF-8, so libxml2 must ignore
        // the declared encoding.
        options |= XML_PARSE_IGNORE_ENC;
        // The undecoded bytes are no longer needed; a large file should not sit in memory twice.
        if (releasable != nullptr) std::string().swap(*releasable);
    }

    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;
    handler.cdataBlock = onCharacters;
    handler.internalSubset = onInternalSubset;
    handler.serror = onStructuredError;

    // A shallow duplicate keeps the root's class, name, attributes and text, but none of its
    // children.
    std::unique_ptr<GfxNode> document = m_root.duplicate(false);
    TreeBuilder builder{*document, {}, false, {}, 0};
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(
        xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, sourceName.c_str()));
    if (!parser) GFX_THROW(kXmlErrorCode, "XML パーサーを作成できません。");
    parser->_private = &builder;
    xmlCtxtUseOptions(parser.get(), options);
    // With the context's user data left unset, libxml2 hands the context itself to the callbacks.
    // Feeding the text in chunks keeps libxml2 from holding a copy of all of it.
    int result = 0;
    while (result == 0 && !builder.failed) {
        // Each piece is at most 64 KiB, which fits the int that xmlParseChunk takes, and the piece
        // that empties the text is sent as the final one. 150 KiB goes as 64, 64 and 22 KiB; an
        // empty input goes as one empty final piece.
        const std::size_t part = std::min(text.size(), kFeedChunk);
        const bool last = part == text.size();
        result = xmlParseChunk(parser.get(), text.data(), static_cast<int>(part), last ? 1 : 0);
        text.remove_prefix(part);
        if (last) break;
    }

    if (builder.failed) throwAtLine(sourceName, builder.errorLine, builder.error);
    if (result != 0 || parser->wellFormed == 0) {
        throwAtLine(sourceName, static_cast<std::size_t>(xmlSAX2GetLineNumber(parser.get())),
                    "XML の形式が正しくありません。");
    }
    if (document->getChildSize() == 0) throwAtLine(sourceName, 1, "要素がありません。");

    // A declaration node records what the input declared, with the version defaulting to 1.0. The
    // new elements then move over from the front of the detached document, keeping their order,
    // after any children m_root already had.
    if (declaration.present) {
        auto node = std::make_unique<GfxNodeEx>(GfxNode::kDeclaration, "xml");
        node->setAttr("version", declaration.version.empty() ? "1.0" : declaration.version);
        if (!declaration.encoding.empty()) node->setAttr("encoding", declaration.encoding);
        if (!declaration.standalone.empty()) node->setAttr("standalone", declaration.standalone);
        m_root.add(std::move(node));
    }
    while (document->getChildSize() > 0) m_root.add(document->del(0, false));
}
