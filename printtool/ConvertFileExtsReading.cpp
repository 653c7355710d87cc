/*
 * Reads the convert-to-TIFF element into a table of type names and extension lists in document
 * order, giving up on the whole table when any entry is incomplete.
 */
#include "ConvertFileExtsReading.h"

#include "TextPieces.h"
#include "dav/GfxNode.h"

std::optional<std::vector<ConvertFileExts>> readConvertFileExts(const GfxNode* convertToTiff) {
    if (convertToTiff == nullptr) return std::nullopt;
    std::vector<ConvertFileExts> table;
    for (int i = 0; i < convertToTiff->getChildSize(); ++i) {
        const GfxNode& entry = *convertToTiff->getChild(i);
        // Non-element children are skipped and do not count as entries.
        if (entry.getType() != GfxNode::kElement) continue;
        const std::string* type = entry.getAttr("Type");
        const GfxNode* extension = entry.getChild("Extension");
        // One incomplete entry discards every entry read so far rather than yielding a partial
        // table.
        if (type == nullptr || extension == nullptr || extension->getText().empty()) return std::nullopt;
        table.push_back({*type, nonEmptyPieces(extension->getText(), ',')});
    }
    // An element whose children are all non-elements ends here too.
    if (table.empty()) return std::nullopt;
    return table;
}
