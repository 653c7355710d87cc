/*
 * Classifies the attribute part of a department column header. The text is split at underscores
 * into a name and up to two qualifiers. The name is looked up in the kind table, whose index
 * becomes the AttributeKind. The qualifiers are then checked against the two rules that the kind's
 * shape selects. An unknown name gives an empty result; a known name with unfit qualifiers gives a
 * log message made of the first failing problem plus the expected form.
 */
#include "csv/DepartmentAttributeKinds.h"

#include <array>
#include <utility>

namespace jobcore_csv {
namespace {

// Which qualifiers a kind takes.
enum class Shape {
    Plain,                  // none
    SizeAndOrientation,     // スタンプ_A1_縦
    SizeAndOptionalPercent, // 変倍_A1, 変倍_A1_%
    Size,                   // 左回転_A1
    OrientationAndPrinter,  // ステープル_縦_1
    SizeAndPrinter,         // 給紙トレイ_A1_1
    Printer,                // 折り機スタンプ_1
};

struct KindEntry {
    const char* name;
    Shape shape;
};

// The order must follow AttributeKind's numbering, because classifyAttribute casts the index to
// the kind and attributeName indexes the table by the kind.
constexpr std::array<KindEntry, kAttributeKindCount> kKinds = {{
    {"部数", Shape::Plain},
    {"オフセットX", Shape::Plain},
    {"オフセットY", Shape::Plain},
    {"スタンプ", Shape::SizeAndOrientation},
    {"変倍", Shape::SizeAndOptionalPercent},
    {"左回転", Shape::Size},
    {"右回転", Shape::Size},
    {"ステープル", Shape::OrientationAndPrinter},
    {"パンチ", Shape::OrientationAndPrinter},
    {"集約", Shape::OrientationAndPrinter},
    {"Z折り", Shape::OrientationAndPrinter},
    {"両面", Shape::OrientationAndPrinter},
    {"マージン", Shape::Plain},
    {"送付票", Shape::Plain},
    {"部署セット印刷単位", Shape::Plain},
    {"等倍", Shape::Size},
    {"紙折り", Shape::SizeAndPrinter},
    {"給紙トレイ", Shape::SizeAndPrinter},
    {"排紙先", Shape::SizeAndPrinter},
    {"折り機スタンプ", Shape::Printer},
    {"折り機パンチ", Shape::Printer},
    {"折り機耳折り", Shape::Printer},
}};

bool isOrientation(std::string_view text) { return text == "縦" || text == "横"; }
bool isPrinterNumber(std::string_view text) { return text == "1" || text == "2"; }

// How an attribute of the shape is written, for the message about a header that does not fit.
std::string formOf(std::string_view name, Shape shape) {
    std::string plain(name);
    switch (shape) {
        case Shape::Plain: return "[" + plain + "]";
        case Shape::SizeAndOrientation: return "[" + plain + "_(サイズ名)_(縦or横)]";
        case Shape::SizeAndOptionalPercent: return "[" + plain + "_(サイズ名)] または [" + plain + "_(サイズ名)_%]";
        case Shape::Size: return "[" + plain + "_(サイズ名)]";
        case Shape::OrientationAndPrinter: return "[" + plain + "_(縦or横)_(プリンタ番号)]";
        case Shape::SizeAndPrinter: return "[" + plain + "_(サイズ名)_(プリンタ番号)]";
        case Shape::Printer: return "[" + plain + "_(プリンタ番号)]";
    }
    return plain;
}

// A qualifier that takePiece did not find comes back as an empty view, so empty stands for "not
// given".
bool isAbsent(std::string_view text) { return text.empty(); }
// Lets 変倍 take its percent mark optionally: 変倍_A1 has an empty second piece and 変倍_A1_% has "%",
// and both pass.
bool isPercentOrAbsent(std::string_view text) { return text.empty() || text == "%"; }

// One qualifier's test and what the message says when it fails.
struct QualifierRule {
    bool (*fits)(std::string_view);
    const char* problem;
};

// kNothing is the first-slot rule of a shape that takes no qualifiers. kNothingMore is the
// second-slot rule of a shape that takes only one, so each gets its own message.
constexpr QualifierRule kNothing{isAbsent, "この属性にはサイズ名などを付けられません。"};
constexpr QualifierRule kNothingMore{isAbsent, "この位置には何も付けられません。"};
constexpr QualifierRule kSize{isSizeName, "サイズ名が正しくありません。サイズ名は A0,A1,A2,A3,A4,不定形 に限られています。"};
constexpr QualifierRule kOrientation{isOrientation, "向きが正しくありません。向きは 縦 もしくは 横 に限られています。"};
constexpr QualifierRule kPrinter{isPrinterNumber,
                                 "プリンター後処理のプリンタ番号が間違っています。プリンタ番号は、1 もしくは 2 に限られています。"};
constexpr QualifierRule kPercent{isPercentOrAbsent, "倍率で指定するときはサイズ名の後に \"_%\" を付けます。"};

// The rules of the first and the second qualifier, by shape.
std::pair<QualifierRule, QualifierRule> rulesOf(Shape shape) {
    switch (shape) {
        case Shape::Plain: return {kNothing, kNothing};
        case Shape::SizeAndOrientation: return {kSize, kOrientation};
        case Shape::SizeAndOptionalPercent: return {kSize, kPercent};
        case Shape::Size: return {kSize, kNothingMore};
        case Shape::OrientationAndPrinter: return {kOrientation, kPrinter};
        case Shape::SizeAndPrinter: return {kSize, kPrinter};
        case Shape::Printer: return {kPrinter, kNothingMore};
    }
    return {kNothing, kNothing};
}

// Empty when the qualifiers fit the shape, else what is wrong.
std::string misfitOf(Shape shape, std::string_view first, std::string_view second, bool hasMore) {
    // Checked before any qualifier, so a fourth piece is reported as too many underscores whatever
    // the shape.
    if (hasMore) return "区切り記号 \"_\" が多すぎます。";
    const std::pair<QualifierRule, QualifierRule> rules = rulesOf(shape);
    // Only the first failing slot is reported. For example, スタンプ_A5_斜 gets the size message and
    // not the orientation one.
    if (!rules.first.fits(first)) return rules.first.problem;
    if (!rules.second.fits(second)) return rules.second.problem;
    return {};
}

// The piece of text up to the next underscore, taken off the front.
std::string_view takePiece(std::string_view& rest) {
    // With no underscore, the whole rest becomes the piece and rest becomes empty. A trailing
    // underscore also leaves rest empty, so 変倍_A1_ reads the same as 変倍_A1.
    const std::size_t underscore = rest.find('_');
    const std::string_view piece = rest.substr(0, underscore);
    rest.remove_prefix(underscore == std::string_view::npos ? rest.size() : underscore + 1);
    return piece;
}

}  // namespace

bool isStandardSizeName(std::string_view text) {
    return text == "A0" || text == "A1" || text == "A2" || text == "A3" || text == "A4";
}

bool isSizeName(std::string_view text) { return isStandardSizeName(text) || text == "不定形"; }

const char* attributeName(AttributeKind kind) { return kKinds[static_cast<std::size_t>(kind)].name; }

AttributeClassification classifyAttribute(std::string_view attribute, long column) {
    std::string_view rest = attribute;
    const std::string_view name = takePiece(rest);
    const std::string_view first = takePiece(rest);
    const std::string_view second = takePiece(rest);
    // Text left after three pieces means a third underscore. For example, ステープル_縦_1_x sets hasMore
    // with "x" left over.
    const bool hasMore = !rest.empty();

    AttributeClassification result;
    for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
        // Names are compared exactly, so a name with extra spaces or a different case matches no
        // kind.
        if (name != kKinds[kind].name) continue;
        const Shape shape = kKinds[kind].shape;
        result.misfit = misfitOf(shape, first, second, hasMore);
        // A misfit returns with column unset, so a caller sees either a column or a message, never
        // both.
        if (!result.misfit.empty()) {
            result.misfit += std::string(" ") + kKinds[kind].name + " の属性は " + formOf(name, shape) + " と定義します。";
            return result;
        }
        // The qualifiers point into attribute, so the header text must outlive the returned
        // column.
        result.column = AttributeColumn{static_cast<AttributeKind>(kind), column, first, second};
        return result;
    }
    // An unknown name leaves both column and misfit empty; callers tell it apart from a misfit
    // this way.
    return result;
}

}  // namespace jobcore_csv
