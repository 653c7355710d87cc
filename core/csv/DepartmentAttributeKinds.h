#pragma once
// The department attributes a CSV plot list can set. A department column's header is
// "<department>:<attribute>", the attribute being a name followed by up to two
// qualifiers joined by underscores ("スタンプ_A1_縦", "変倍_A2_%", "ステープル_横_2").
// The kind number of an attribute is its position in the table of names below; what
// qualifiers each kind takes is its shape.

#include <optional>
#include <string>
#include <string_view>

namespace jobcore_csv {

enum class AttributeKind : int {
    Copies = 0,
    OffsetX = 1,
    OffsetY = 2,
    Stamp = 3,
    Scale = 4,
    RotateLeft = 5,
    RotateRight = 6,
    Staple = 7,
    Punch = 8,
    Combine = 9,
    ZFold = 10,
    Duplex = 11,
    Margin = 12,
    CoverSheet = 13,
    PrintUnit = 14,
    Equal = 15,
    PaperFold = 16,
    InputTray = 17,
    OutputTray = 18,
    FolderStamp = 19,
    FolderPunch = 20,
    FolderCorner = 21,
};

inline constexpr int kAttributeKindCount = 22;

// One accepted department attribute column. The qualifiers are views into the header
// text they were read from.
struct AttributeColumn {
    AttributeKind kind = AttributeKind::Copies;
    long column = 0;
    std::string_view qualifier1;  // size name, orientation (縦/横) or printer number, as the kind takes it
    std::string_view qualifier2;  // orientation, printer number or "%"
};

// What a header's attribute part (the text after the colon) is.
struct AttributeClassification {
    // Set when the attribute is one of the kinds and its qualifiers fit.
    std::optional<AttributeColumn> column;
    // Set when the name is a kind but the qualifiers do not fit: why, for the log.
    std::string misfit;
};

// The qualifiers of the result are views into attribute.
AttributeClassification classifyAttribute(std::string_view attribute, long column);

// The attribute name of a kind ("部数", "スタンプ", ...).
const char* attributeName(AttributeKind kind);

// Size names that qualify an attribute: "A0" to "A4" and "不定形".
bool isSizeName(std::string_view text);
// Target sizes of a fixed scaling: "A0" to "A4".
bool isStandardSizeName(std::string_view text);

}  // namespace jobcore_csv
