/*
 * Turns the server's configuration answers into plain values. elementChildren skips non-element
 * nodes, and splitExtensions cuts a comma list. The read functions return nullopt when a part or a
 * required child is missing. Each fetch function asks GetServerXMLData for one named part and
 * hands the answer to the matching reader. fetchCooperationMode gives an empty string when the
 * answer or its SystemCoope element is absent.
 */
#include "shell/ServerSettings.h"

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "shell/ClientSession.h"

namespace client {

namespace {

// Element children only: the text between elements is no entry.
std::vector<const GfxNode*> elementChildren(const GfxNode& parent) {
    std::vector<const GfxNode*> children;
    for (int i = 0; i < parent.getChildSize(); ++i) {
        const GfxNode* child = parent.getChild(i);
        if (child->getType() == GfxNode::kElement) children.push_back(child);
    }
    return children;
}

// Pieces of a comma-separated list up to the first empty one.
std::vector<std::string> splitExtensions(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Using start <= size lets a text that ends in a comma reach its empty last piece and stop
    // there.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // For example, "tif,pdf" gives "tif" and "pdf". "tif,,pdf" stops after "tif" at the empty
        // piece. An empty text gives no pieces at all.
        if (piece.empty()) break;
        pieces.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pieces;
}

}  // namespace

std::optional<std::vector<std::string>> readSearchFolders(const GfxNode* answer) {
    const GfxNode* part = answer != nullptr ? answer->getChild("wps/answer/SearchConfig") : nullptr;
    if (part == nullptr) return std::nullopt;
    std::vector<std::string> folders;
    // A child without FolderName still adds an entry, holding whatever getAttrOr returns by
    // default, rather than ending the read.
    for (const GfxNode* folder : elementChildren(*part)) folders.push_back(folder->getAttrOr("FolderName"));
    return folders;
}

std::optional<std::vector<ConversionEntry>> readConversionTable(const GfxNode* answer) {
    const GfxNode* part = answer != nullptr ? answer->getChild("wps/answer/ConvertToTiff") : nullptr;
    if (part == nullptr) return std::nullopt;
    std::vector<ConversionEntry> table;
    for (const GfxNode* entry : elementChildren(*part)) {
        const std::string* type = entry->getAttr("Type");
        const GfxNode* extension = entry->getChild("Extension");
        // One incomplete child rejects the whole table instead of being skipped.
        if (type == nullptr || extension == nullptr) return std::nullopt;
        table.push_back({*type, splitExtensions(extension->getText())});
    }
    // An empty table counts as missing. For the search folders, by contrast, an empty list is a
    // valid result.
    if (table.empty()) return std::nullopt;
    return table;
}

std::optional<std::vector<std::string>> fetchSearchFolders(CRequest& request) {
    // The answer is passed as a raw pointer that lives until the end of this statement. A null
    // answer makes the reader return nullopt.
    return readSearchFolders(request.GetServerXMLData("SearchConfig").get());
}

std::optional<std::vector<ConversionEntry>> fetchConversionTable(CRequest& request) {
    return readConversionTable(request.GetServerXMLData("ConvertToTiff").get());
}

std::string fetchCooperationMode(CRequest& request) {
    const auto answer = request.GetServerXMLData("SystemCoope");
    const GfxNode* part = answer ? answer->getChild("wps/answer/SystemCoope") : nullptr;
    return part != nullptr ? part->getAttrOr("CoopName") : std::string();
}

}  // namespace client
