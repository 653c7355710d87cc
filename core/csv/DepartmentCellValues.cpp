/*
 * Applies one department attribute cell to a drawing's GfxNode as overrides. applyAttributeCell
 * dispatches on the kind to one checker per family. Each checker validates the text; on failure it
 * logs at the dropped level with row and column and returns false before writing anything.
 * Otherwise it finds or spawns the children it writes, so several columns of the same row merge
 * into shared elements instead of adding duplicates. The PaperSize children are shared by the
 * scaling, equal-size and rotation columns: the latest of those columns decides a size child's
 * element name, while attributes already on it stay.
 */
#include "csv/DepartmentCellValues.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "plotmodel/PlotFileReport.h"
#include "dav/GfxNode.h"
#include "jobcore/CCodeFilter.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

namespace jobcore_csv {

using plotmodel::kLevelDropped;

namespace {

using plotmodel::EnsureChild;
using plotmodel::FindChildByAttr;
using plotmodel::FindChildByNameAndAttr;

constexpr const char* kOn = "オン";
constexpr const char* kOff = "オフ";

bool isOnOff(std::string_view value) { return value == kOn || value == kOff; }

bool isDigits(std::string_view value) { return !value.empty() && plotmodel::IsAllDigits(value); }

// The value of a text of digits, held at 9999 for longer ones (every limit is below).
long digitsValue(std::string_view digits) {
    // Leading zeros are stripped first, so "0050" gives 50 and "000" gives an empty text and 0.
    // More than four significant digits yields 9999, above every checked range (at most 300), so a
    // long text cannot overflow the sum.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 4) return 9999;
    return std::accumulate(digits.begin(), digits.end(), 0L, [](long value, char c) { return value * 10 + (c - '0'); });
}

// The child `name` of parent whose attr is value, spawned with that attribute when missing.
GfxNode& ensureChildWith(GfxNode& parent, std::string_view name, std::string_view attr, std::string_view value) {
    // Reusing a matching child lets a second column for the same size, type or printer write into
    // the element the first one made.
    if (GfxNode* found = FindChildByNameAndAttr(parent, name, attr, value)) return *found;
    GfxNode* created = parent.spawn(std::string(name));
    created->setAttr(attr, value);
    return *created;
}

// ---- basic information ----

struct NumberRule {
    const char* attribute;   // BasicInformation attribute
    const char* notNumber;   // message for a value that is not a number
    const char* outOfRange;  // message for a number out of range
    int maximum;
};

// Only the four numeric kinds reach this function, so the default branch serves 部数.
const NumberRule& numberRuleOf(AttributeKind kind) {
    static const NumberRule kCopies{"Copies", "%ld 行目/%ld 列目 部数 は数値のみ有効です。\"%s\" は使用できません。",
                                    "%ld 行目/%ld 列目 部数 の有効な範囲は 0 ～ 999 です。\"%s\" は範囲外です。", 999};
    static const NumberRule kMargin{"Margin", "%ld 行目/%ld 列目 マージン は数値のみ有効です。\"%s\" は使用できません。",
                                    "%ld 行目/%ld 列目 マージン の有効な範囲は 0 ～ 50 です。\"%s\" は範囲外です。", 50};
    static const NumberRule kOffsetX{"XOffset",
                                     "%ld 行目/%ld 列目 オフセット X は数値のみ有効です。\"%s\" は使用できません。",
                                     "%ld 行目/%ld 列目 オフセットX の有効な範囲は 0 ～ 50 です。\"%s\" は範囲外です。", 50};
    static const NumberRule kOffsetY{"YOffset",
                                     "%ld 行目/%ld 列目 オフセット Y は数値のみ有効です。\"%s\" は使用できません。",
                                     "%ld 行目/%ld 列目 オフセットY の有効な範囲は 0 ～ 50 です。\"%s\" は範囲外です。", 50};
    switch (kind) {
        case AttributeKind::Margin: return kMargin;
        case AttributeKind::OffsetX: return kOffsetX;
        case AttributeKind::OffsetY: return kOffsetY;
        default: return kCopies;
    }
}

bool applyNumber(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                 const plotmodel::PlotFileReport& log) {
    const NumberRule& rule = numberRuleOf(attribute.kind);
    if (CCodeFilter::intcheck2(value) != 1) {
        log.Log(kLevelDropped, rule.notNumber, row, attribute.column, value.c_str());
        return false;
    }
    // The range is inclusive: 部数 accepts 0 and 999, and マージン rejects 51.
    const int number = std::stoi(value);
    if (number < 0 || number > rule.maximum) {
        log.Log(kLevelDropped, rule.outOfRange, row, attribute.column, value.c_str());
        return false;
    }
    // The cell text itself is stored, not the parsed number.
    EnsureChild(cell, "BasicInformation").setAttr(rule.attribute, value);
    return true;
}

// ---- stamps ----

bool applyStamp(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                const plotmodel::PlotFileReport& log) {
    if (CCodeFilter::validate(value) != 1) {
        log.Log(kLevelDropped, "%ld 行目 / %ld 列目 : スタンプファイル名 \"%s\" に禁則文字が含まれています。", row,
                attribute.column, value.c_str());
        return false;
    }
    GfxNode& stamps = EnsureChild(cell, "StampInformation");
    // IsUse is set by every accepted stamp.
    stamps.setAttr("IsUse", "1");
    // There is one Stamp per size. 縦 writes Portrait and anything else writes Landscape;
    // classifyAttribute lets only 縦 or 横 through for this kind.
    GfxNode& stamp = ensureChildWith(stamps, "Stamp", "Size", attribute.qualifier1);
    stamp.setAttr(attribute.qualifier2 == "縦" ? "Portrait" : "Landscape", value);
    return true;
}

// ---- paper sizes ----

// The one PaperSize child for the size, whatever it is named so far; spawned as
// `nameWhenNew` when there is none.
GfxNode& sizeChild(GfxNode& cell, std::string_view size, std::string_view nameWhenNew) {
    // The child is found by Size alone, whatever its element name. A TurnChange made by a rotation
    // column can therefore be renamed later by a scaling column.
    GfxNode& sizes = EnsureChild(cell, "PaperSize");
    if (GfxNode* found = FindChildByAttr(sizes, "Size", size)) return *found;
    GfxNode* created = sizes.spawn(std::string(nameWhenNew));
    created->setAttr("Size", size);
    return *created;
}

// Scaling and equal size name the size's child; a rotation set by an earlier column stays.
void setSizeHandling(GfxNode& cell, std::string_view size, std::string_view kind) {
    // Renaming keeps the child's attributes. For example, 右回転_A1 オン then 変倍_A1 A3 turns TurnChange
    // Size=A1 Turn=RIGHT into Fixed Size=A1 Turn=RIGHT NewSize=A3.
    sizeChild(cell, size, kind).setName(std::string(kind));
}

bool applyScale(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                const plotmodel::PlotFileReport& log) {
    // An empty second qualifier means a fixed target size in the cell; "%" means a percentage in
    // the cell.
    if (attribute.qualifier2 != "%") {
        if (!isStandardSizeName(value)) {
            log.Log(kLevelDropped,
                    "%ld 行目 / %ld 列目 : 変倍のサイズ指定において \"%s\" は不正な値です。 A0,A1,A2,A3,A4 "
                    "のみが使用できます。",
                    row, attribute.column, value.c_str());
            return false;
        }
        setSizeHandling(cell, attribute.qualifier1, "Fixed");
        // This finds the child setSizeHandling just renamed, because the look-up is by size, so
        // nameWhenNew is not used here.
        sizeChild(cell, attribute.qualifier1, "Fixed").setAttr("NewSize", value);
        return true;
    }
    if (!isDigits(value)) {
        log.Log(kLevelDropped, "%ld 行目 / %ld 列目 : 変倍の倍率指定 \"%s\" に数字以外の文字が含まれています。", row,
                attribute.column, value.c_str());
        return false;
    }
    const long percent = digitsValue(value);
    // For example, "15" and "301" are rejected, while "020" is read as 20 and accepted.
    if (percent < 20 || percent > 300) {
        log.Log(kLevelDropped, "%ld 行目/%ld 列目 変倍の有効な範囲は 20 ～ 300 です。\"%s\" は範囲外です。", row,
                attribute.column, value.c_str());
        return false;
    }
    // 100 percent is written as equal size, with no Value.
    if (percent == 100) {
        setSizeHandling(cell, attribute.qualifier1, "Equal");
    } else {
        setSizeHandling(cell, attribute.qualifier1, "Percent");
        sizeChild(cell, attribute.qualifier1, "Percent").setAttr("Value", percent);
    }
    return true;
}

bool applyEqual(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                const plotmodel::PlotFileReport& log) {
    if (!isOnOff(value)) {
        log.Log(kLevelDropped,
                "%ld 行目 / %ld 列目 : 等倍には \"オン\" or \"オフ\" しか指定できません。 \"%s\" は不正な値です。 ", row,
                attribute.column, value.c_str());
        return false;
    }
    // オフ is accepted but writes nothing, so a size handling set by another column stays.
    if (value == kOn) setSizeHandling(cell, attribute.qualifier1, "Equal");
    return true;
}

// A rotation only sets Turn: the size keeps whatever scaling another column gave it
// (a size without one gets a TurnChange). "オフ" turns the rotation off unless another
// column of the row turned the size the other way.
bool applyRotation(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                   const plotmodel::PlotFileReport& log) {
    if (!isOnOff(value)) {
        log.Log(kLevelDropped,
                "%ld 行目 / %ld 列目 : 回転方向の設定値には \"%s\" は使用できません。\"オン\" or \"オフ\"のみ有効です。",
                row, attribute.column, value.c_str());
        return false;
    }
    const std::string direction = attribute.kind == AttributeKind::RotateLeft ? "LEFT" : "RIGHT";
    // The size child is found or spawned as TurnChange even for オフ, so a size mentioned only by a
    // rotation column still gets an element.
    GfxNode& size = sizeChild(cell, attribute.qualifier1, "TurnChange");
    const std::string* turn = size.getAttr("Turn");
    if (value == kOn) {
        size.setAttr("Turn", direction);
    } else if (turn == nullptr || *turn == direction) {
        size.setAttr("Turn", "NONE");
    }
    return true;
}

// ---- printer after-processes ----

GfxNode& printerFunction(GfxNode& cell, std::string_view element, std::string_view printerNo) {
    return ensureChildWith(cell, element, "PrinterNo", printerNo);
}

// ステープル ... 両面 by orientation into PrinterFunction; 紙折り, 給紙トレイ, 排紙先 by size
// into PrinterFunction2.
bool applyAfterProcess(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                       const plotmodel::PlotFileReport& log) {
    if (!isDigits(value)) {
        log.Log(kLevelDropped,
                "%ld 行目 / %ld 列目 : \"%s\" は使用できません。プリンタの後処理の設定値は数値のみ有効です。", row,
                attribute.column, value.c_str());
        return false;
    }
    // The Japanese attribute name itself, for example ステープル, is the Function's Type.
    const std::string type = attributeName(attribute.kind);
    const bool bySize = attribute.kind == AttributeKind::PaperFold || attribute.kind == AttributeKind::InputTray ||
                        attribute.kind == AttributeKind::OutputTray;
    // Both shapes that reach here carry the printer number as the second qualifier, so one
    // PrinterFunction or PrinterFunction2 exists per printer number.
    GfxNode& printer = printerFunction(cell, bySize ? "PrinterFunction2" : "PrinterFunction", attribute.qualifier2);
    if (!bySize) {
        GfxNode& function = ensureChildWith(printer, "Function", "Type", type);
        // The first qualifier is the orientation. 縦 and 横 columns of one type fill the same
        // Function, one ID each, and every write sets Check.
        function.setAttr(attribute.qualifier1 == "縦" ? "PortraitID" : "LandscapeID", value);
        function.setAttr("Check", "1");
        return true;
    }
    GfxNode* function = nullptr;
    // Searched by hand because a match needs both Type and Size, so each type and size pair gets
    // one Function.
    for (int i = 0; i < printer.getChildSize() && function == nullptr; ++i) {
        GfxNode* child = printer.getChild(i);
        if (child->getAttrOr("Type") == type && child->getAttrOr("Size") == attribute.qualifier1) function = child;
    }
    if (function == nullptr) {
        function = printer.spawn("Function");
        function->setAttr("Type", type);
        function->setAttr("Size", attribute.qualifier1);
    }
    function->setAttr("ID", value);
    return true;
}

bool applyFolderOption(const AttributeColumn& attribute, const std::string& value, long row, GfxNode& cell,
                       const plotmodel::PlotFileReport& log) {
    const char* type = attributeName(attribute.kind);
    if (!isOnOff(value)) {
        log.Log(kLevelDropped,
                "%ld 行目 / %ld 列目 : %sの設定値には \"%s\" は使用できません。\"オン\" or \"オフ\"のみ有効です。", row,
                attribute.column, type, value.c_str());
        return false;
    }
    // Folder options have the Printer shape, so their printer number is the first qualifier.
    GfxNode& printer = printerFunction(cell, "PrinterFunction", attribute.qualifier1);
    // Unlike 等倍, オフ is written here as Check="0".
    ensureChildWith(printer, "Function", "Type", type).setAttr("Check", value == kOn ? "1" : "0");
    return true;
}

}  // namespace

bool applyAttributeCell(const AttributeColumn& attribute, std::string_view cellText, long row, GfxNode& cell,
                        const plotmodel::PlotFileReport& log) {
    // Copied because the checkers pass c_str() to the log and hand the text to std::stoi and the
    // code filter.
    const std::string value(cellText);
    switch (attribute.kind) {
        case AttributeKind::Copies:
        case AttributeKind::OffsetX:
        case AttributeKind::OffsetY:
        case AttributeKind::Margin: return applyNumber(attribute, value, row, cell, log);
        case AttributeKind::Stamp: return applyStamp(attribute, value, row, cell, log);
        case AttributeKind::Scale: return applyScale(attribute, value, row, cell, log);
        case AttributeKind::RotateLeft:
        case AttributeKind::RotateRight: return applyRotation(attribute, value, row, cell, log);
        case AttributeKind::Equal: return applyEqual(attribute, value, row, cell, log);
        case AttributeKind::Staple:
        case AttributeKind::Punch:
        case AttributeKind::Combine:
        case AttributeKind::ZFold:
        case AttributeKind::Duplex:
        case AttributeKind::PaperFold:
        case AttributeKind::InputTray:
        case AttributeKind::OutputTray: return applyAfterProcess(attribute, value, row, cell, log);
        case AttributeKind::FolderStamp:
        case AttributeKind::FolderPunch:
        case AttributeKind::FolderCorner: return applyFolderOption(attribute, value, row, cell, log);
        case AttributeKind::CoverSheet:
        // Accepted without writing anything to the drawing's cell.
        case AttributeKind::PrintUnit: return true;  // department-wide, read from row 1
    }
    // Reached only by a value outside the enumerators; it is treated as accepted.
    return true;
}

void excludeCell(GfxNode& cell) {
    // Copies is forced to 0 even when a 部数 column already set it, and Deleted marks the exclusion.
    GfxNode& basic = EnsureChild(cell, "BasicInformation");
    basic.setAttr("Copies", "0");
    basic.setAttr("Deleted", "TRUE");
}

}  // namespace jobcore_csv
