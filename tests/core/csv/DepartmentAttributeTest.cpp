// Department attribute columns: what each kind writes into a drawing's cell of the
// distribution list, the messages of values that do not suit it, and headers whose
// qualifiers do not fit.

#include <gtest/gtest.h>

#include "CsvTestSupport.h"

namespace {

using csvtest::Conversion;
using csvtest::CsvFolder;

// The cell's children as XML, without the cell's own attributes.
std::string cellContent(const GfxNode* cell) {
    // Joins the XML of the cell's children. A null cell and a cell with no children both give "",
    // so this alone cannot tell the two apart.
    std::string content;
    for (int i = 0; cell != nullptr && i < cell->getChildSize(); ++i) content += cell->getChild(i)->getXml();
    return content;
}

// The content a department's cell gets when one of its values is refused: zero copies and the
// Deleted flag.
const std::string kExcluded = "<BasicInformation Copies=\"0\" Deleted=\"TRUE\"/>";

struct AttributeCase {
    const char* attribute;  // the header after "設計部:"
    const char* value;
    std::string content;    // the cell's children afterwards
    // A null message means no line may be logged at level 3 or worse.
    const char* message;    // the level-2 message, or null when the value is accepted
};

class AttributeValues : public testing::TestWithParam<AttributeCase> {};

// Each case is a single column for 設計部 over one drawing. The first data row has serial number 0 in
// the distribution list.
TEST_P(AttributeValues, WriteTheOverrideOrExcludeTheDrawingForTheDepartment) {
    const AttributeCase& c = GetParam();
    CsvFolder folder;
    const Conversion conversion = folder.convert(
        {std::string("ファイル名,設計部:") + c.attribute, folder.drawing("A-1.tif") + "," + c.value});
    // A refused value does not stop the conversion. It only excludes the drawing for that
    // department.
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_EQ(cellContent(conversion.cell("設計部", 0)), c.content);
    if (c.message != nullptr) {
        EXPECT_EQ(conversion.linesAtOrBelow(2), std::vector<std::string>{c.message});
        // Since the line count at level 4 or below equals the whole log, no line is logged at a
        // level above 4.
        EXPECT_EQ(conversion.log.size(), conversion.linesAtOrBelow(4).size());
    } else {
        // GoogleTest evaluates the streamed message only when the check fails, so front() is
        // called only on a non-empty vector.
        EXPECT_TRUE(conversion.linesAtOrBelow(3).empty()) << conversion.linesAtOrBelow(3).front();
    }
}

// The cases show that each kind parses its own way. 部数 accepts 0 to 999 but refuses a full-width
// "２" and an empty value. Offsets refuse "007", while 変倍 accepts "0300" and writes 300. 変倍 at 100
// becomes an Equal element instead of a Percent. 等倍 オフ writes nothing. The after-process values
// accept digits only, so "-1" fails. The message texts, spaces included, are matched exactly.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AttributeValues,
    testing::Values(
        // 0 部数
        AttributeCase{"部数", "2", "<BasicInformation Copies=\"2\"/>", nullptr},
        AttributeCase{"部数", "999", "<BasicInformation Copies=\"999\"/>", nullptr},
        AttributeCase{"部数", "1000", kExcluded, "1 行目/1 列目 部数 の有効な範囲は 0 ～ 999 です。\"1000\" は範囲外です。"},
        AttributeCase{"部数", "２", kExcluded, "1 行目/1 列目 部数 は数値のみ有効です。\"２\" は使用できません。"},
        AttributeCase{"部数", "", kExcluded, "1 行目/1 列目 部数 は数値のみ有効です。\"\" は使用できません。"},
        // 1, 2 オフセット
        AttributeCase{"オフセットX", "50", "<BasicInformation XOffset=\"50\"/>", nullptr},
        AttributeCase{"オフセットX", "51", kExcluded,
                      "1 行目/1 列目 オフセットX の有効な範囲は 0 ～ 50 です。\"51\" は範囲外です。"},
        AttributeCase{"オフセットX", "007", kExcluded,
                      "1 行目/1 列目 オフセット X は数値のみ有効です。\"007\" は使用できません。"},
        AttributeCase{"オフセットY", "0", "<BasicInformation YOffset=\"0\"/>", nullptr},
        AttributeCase{"オフセットY", "-1", kExcluded,
                      "1 行目/1 列目 オフセットY の有効な範囲は 0 ～ 50 です。\"-1\" は範囲外です。"},
        AttributeCase{"オフセットY", "1.5", kExcluded,
                      "1 行目/1 列目 オフセット Y は数値のみ有効です。\"1.5\" は使用できません。"},
        // 3 スタンプ
        AttributeCase{"スタンプ_A1_縦", "STAMP1",
                      "<StampInformation IsUse=\"1\"><Stamp Size=\"A1\" Portrait=\"STAMP1\"/></StampInformation>",
                      nullptr},
        AttributeCase{"スタンプ_不定形_横", "印",
                      "<StampInformation IsUse=\"1\"><Stamp Size=\"不定形\" Landscape=\"印\"/></StampInformation>",
                      nullptr},
        // 4 変倍
        AttributeCase{"変倍_A2_%", "50", "<PaperSize><Percent Size=\"A2\" Value=\"50\"/></PaperSize>", nullptr},
        AttributeCase{"変倍_A2_%", "100", "<PaperSize><Equal Size=\"A2\"/></PaperSize>", nullptr},
        AttributeCase{"変倍_A2_%", "0300", "<PaperSize><Percent Size=\"A2\" Value=\"300\"/></PaperSize>", nullptr},
        AttributeCase{"変倍_A2_%", "19", kExcluded,
                      "1 行目/1 列目 変倍の有効な範囲は 20 ～ 300 です。\"19\" は範囲外です。"},
        AttributeCase{"変倍_A2_%", "301", kExcluded,
                      "1 行目/1 列目 変倍の有効な範囲は 20 ～ 300 です。\"301\" は範囲外です。"},
        AttributeCase{"変倍_A2_%", "5O", kExcluded,
                      "1 行目 / 1 列目 : 変倍の倍率指定 \"5O\" に数字以外の文字が含まれています。"},
        AttributeCase{"変倍_A0", "A1", "<PaperSize><Fixed Size=\"A0\" NewSize=\"A1\"/></PaperSize>", nullptr},
        AttributeCase{"変倍_A0", "不定形", kExcluded,
                      "1 行目 / 1 列目 : 変倍のサイズ指定において \"不定形\" は不正な値です。 A0,A1,A2,A3,A4 "
                      "のみが使用できます。"},
        // 5, 6 回転
        AttributeCase{"左回転_A3", "オン", "<PaperSize><TurnChange Size=\"A3\" Turn=\"LEFT\"/></PaperSize>", nullptr},
        AttributeCase{"右回転_A3", "オン", "<PaperSize><TurnChange Size=\"A3\" Turn=\"RIGHT\"/></PaperSize>", nullptr},
        AttributeCase{"右回転_A3", "オフ", "<PaperSize><TurnChange Size=\"A3\" Turn=\"NONE\"/></PaperSize>", nullptr},
        AttributeCase{"左回転_A3", "はい", kExcluded,
                      "1 行目 / 1 列目 : 回転方向の設定値には \"はい\" は使用できません。\"オン\" or "
                      "\"オフ\"のみ有効です。"},
        // 7-11 printer after-processes by orientation
        AttributeCase{"ステープル_縦_1", "3",
                      "<PrinterFunction PrinterNo=\"1\"><Function Type=\"ステープル\" PortraitID=\"3\" "
                      "Check=\"1\"/></PrinterFunction>",
                      nullptr},
        AttributeCase{"両面_横_2", "12",
                      "<PrinterFunction PrinterNo=\"2\"><Function Type=\"両面\" LandscapeID=\"12\" "
                      "Check=\"1\"/></PrinterFunction>",
                      nullptr},
        AttributeCase{"Z折り_横_1", "x", kExcluded,
                      "1 行目 / 1 列目 : \"x\" は使用できません。プリンタの後処理の設定値は数値のみ有効です。"},
        // 12 マージン
        AttributeCase{"マージン", "10", "<BasicInformation Margin=\"10\"/>", nullptr},
        AttributeCase{"マージン", "51", kExcluded,
                      "1 行目/1 列目 マージン の有効な範囲は 0 ～ 50 です。\"51\" は範囲外です。"},
        AttributeCase{"マージン", "a", kExcluded, "1 行目/1 列目 マージン は数値のみ有効です。\"a\" は使用できません。"},
        // 15 等倍
        AttributeCase{"等倍_A4", "オン", "<PaperSize><Equal Size=\"A4\"/></PaperSize>", nullptr},
        AttributeCase{"等倍_A4", "オフ", "", nullptr},
        AttributeCase{"等倍_A4", "1", kExcluded,
                      "1 行目 / 1 列目 : 等倍には \"オン\" or \"オフ\" しか指定できません。 \"1\" は不正な値です。 "},
        // 16-18 printer functions by size
        AttributeCase{"紙折り_A1_2", "4",
                      "<PrinterFunction2 PrinterNo=\"2\"><Function Type=\"紙折り\" Size=\"A1\" "
                      "ID=\"4\"/></PrinterFunction2>",
                      nullptr},
        AttributeCase{"給紙トレイ_不定形_1", "1",
                      "<PrinterFunction2 PrinterNo=\"1\"><Function Type=\"給紙トレイ\" Size=\"不定形\" "
                      "ID=\"1\"/></PrinterFunction2>",
                      nullptr},
        AttributeCase{"排紙先_A0_1", "-1", kExcluded,
                      "1 行目 / 1 列目 : \"-1\" は使用できません。プリンタの後処理の設定値は数値のみ有効です。"},
        // 19-21 folder options
        AttributeCase{"折り機耳折り_1", "オン",
                      "<PrinterFunction PrinterNo=\"1\"><Function Type=\"折り機耳折り\" Check=\"1\"/></PrinterFunction>",
                      nullptr},
        AttributeCase{"折り機パンチ_2", "オフ",
                      "<PrinterFunction PrinterNo=\"2\"><Function Type=\"折り機パンチ\" Check=\"0\"/></PrinterFunction>",
                      nullptr},
        AttributeCase{"折り機スタンプ_1", "on", kExcluded,
                      "1 行目 / 1 列目 : 折り機スタンプの設定値には \"on\" は使用できません。\"オン\" or "
                      "\"オフ\"のみ有効です。"}));

// Several columns of one department meet in one cell: one element per size, printer,
// stamp size and function.
TEST(DepartmentAttributes, ColumnsOfOneDepartmentShareTheirElements) {
    // Ten columns of one department, all aimed at the same cell, test that elements merge instead
    // of repeating.
    CsvFolder folder;
    const Conversion conversion = folder.convert(
        {"ファイル名,設計部:変倍_A1_%,設計部:左回転_A1,設計部:右回転_A1,設計部:左回転_A2,設計部:変倍_A2,"
         "設計部:スタンプ_A1_縦,設計部:スタンプ_A1_横,設計部:ステープル_縦_1,設計部:ステープル_横_1,"
         "設計部:パンチ_縦_2",
         folder.drawing("A-1.tif") + ",50,オン,オフ,オン,A3,S1,S2,1,2,3"});
    ASSERT_FALSE(conversion.path.empty());
    // The 変倍 of 50 and 左回転 オン for A1 share one Percent element. The later 右回転 オフ leaves Turn at
    // LEFT. For A2 the attributes follow column order: Turn comes from 左回転 before NewSize from 変倍.
    // Portrait and landscape stamps of A1 share one Stamp. Staple portrait and landscape share one
    // Function for printer 1, while パンチ gets its own element for printer 2.
    EXPECT_EQ(cellContent(conversion.cell("設計部", 0)),
              "<PaperSize><Percent Size=\"A1\" Value=\"50\" Turn=\"LEFT\"/>"
              "<Fixed Size=\"A2\" Turn=\"LEFT\" NewSize=\"A3\"/></PaperSize>"
              "<StampInformation IsUse=\"1\"><Stamp Size=\"A1\" Portrait=\"S1\" Landscape=\"S2\"/></StampInformation>"
              "<PrinterFunction PrinterNo=\"1\"><Function Type=\"ステープル\" PortraitID=\"1\" Check=\"1\" "
              "LandscapeID=\"2\"/></PrinterFunction>"
              "<PrinterFunction PrinterNo=\"2\"><Function Type=\"パンチ\" PortraitID=\"3\" "
              "Check=\"1\"/></PrinterFunction>");
}

// Serial numbers 0, 1 and 2 get 2, 0 and 1000 copies. Zero is a valid count and does not mark the
// drawing deleted; 1000 is outside 0 to 999.
TEST(DepartmentAttributes, CopiesOfEachDrawingAndAnExcludedOne) {
    CsvFolder folder;
    const Conversion conversion =
        folder.convert({"ファイル名,設計部:部数", folder.drawing("A-1.tif") + ",2", folder.drawing("A-2.pdf") + ",0",
                        folder.drawing("A-3.tif") + ",1000"});
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_EQ(cellContent(conversion.cell("設計部", 0)), "<BasicInformation Copies=\"2\"/>");
    EXPECT_EQ(cellContent(conversion.cell("設計部", 1)), "<BasicInformation Copies=\"0\"/>");
    EXPECT_EQ(cellContent(conversion.cell("設計部", 2)), kExcluded);
    // The drawing itself stays in the plot: other departments may still receive it.
    EXPECT_NE(conversion.drawing(2), nullptr);
}

TEST(DepartmentAttributes, EveryBadCellOfARowIsReported) {
    CsvFolder folder;
    const Conversion conversion =
        folder.convert({"ファイル名,設計部:部数,設計部:マージン,製造部:部数", folder.drawing("A-1.tif") + ",x,99,3"});
    ASSERT_FALSE(conversion.path.empty());
    // Both bad cells are reported, in column order: 部数 at column 1, then マージン at column 2.
    EXPECT_EQ(conversion.linesAtOrBelow(2),
              (std::vector<std::string>{"1 行目/1 列目 部数 は数値のみ有効です。\"x\" は使用できません。",
                                        "1 行目/2 列目 マージン の有効な範囲は 0 ～ 50 です。\"99\" は範囲外です。"}));
    // Two refusals in one cell still give a single exclusion, and another department on the same
    // row converts as usual.
    EXPECT_EQ(cellContent(conversion.cell("設計部", 0)), kExcluded);
    EXPECT_EQ(cellContent(conversion.cell("製造部", 0)), "<BasicInformation Copies=\"3\"/>");
}

// Headers whose qualifiers do not fit their kind: the column is left out with a warning
// (no error), and the other columns convert.
TEST(DepartmentAttributes, MisfittingQualifiersDropTheColumn) {
    // Each header differs from an accepted form only in its qualifiers. For example, スタンプ_A1 lacks
    // the orientation that スタンプ_A1_縦 has, and スタンプ_A1_縦_x adds one more.
    const char* const headers[] = {"スタンプ_A1",      "スタンプ_A5_縦",  "スタンプ_A1_斜",    "変倍_A1_x",
                                   "変倍",             "部数_A1",         "左回転",            "等倍_A1_%",
                                   "ステープル_縦_3",  "集約_1_縦",       "給紙トレイ_A1",     "排紙先_A1_0",
                                   "折り機パンチ",     "折り機耳折り_1_2", "スタンプ_A1_縦_x"};
    CsvFolder folder;
    for (const char* header : headers) {
        // The header under test is column 2 (ファイル名 is 0, 設計部:部数 is 1), and its value A1 is
        // ignored.
        const Conversion conversion = folder.convert({std::string("ファイル名,設計部:部数,設計部:") + header,
                                                      folder.drawing("A-1.tif") + ",2,A1"});
        ASSERT_FALSE(conversion.path.empty()) << header;
        // The dropped column writes nothing, so only the copies of column 1 remain.
        EXPECT_EQ(cellContent(conversion.cell("設計部", 0)), "<BasicInformation Copies=\"2\"/>") << header;
        EXPECT_TRUE(conversion.linesAtOrBelow(2).empty()) << header;
        // No error is logged and exactly one warning is, at level 3.
        ASSERT_EQ(conversion.linesAtOrBelow(3).size(), 1u) << header;
        EXPECT_TRUE(conversion.linesAtOrBelow(3).front().starts_with("2 列目 : 見出し \"設計部:" + std::string(header) +
                                                                     "\" の列は使用しません。"))
            << conversion.linesAtOrBelow(3).front();
    }
}

TEST(DepartmentAttributes, UnknownAttributeNamesAreOrdinaryColumns) {
    CsvFolder folder;
    // 備考 is not an attribute kind, so it raises no warning.
    const Conversion conversion = folder.convert({"ファイル名,設計部:備考", folder.drawing("A-1.tif") + ",急ぎ"});
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_TRUE(conversion.linesAtOrBelow(3).empty());
    // The cell is empty, and the value appears only as the layout field of column 2.
    EXPECT_EQ(cellContent(conversion.cell("設計部", 0)), "");
    EXPECT_EQ(conversion.drawing(0)->getChild("LayoutItems/Field", "Name", "列2")->getAttrOr("Value"), "急ぎ");
}

struct DepartmentWideCase {
    const char* name;
    // Four values: the cover sheet and print unit of row 1, then the same two of row 2.
    std::vector<std::string> cells;  // 送付票, 部署セット印刷単位 of rows 1 and 2
    std::string departmentCode;      // the DepartmentCode's attributes after DeptName
    const char* message;
};

// Cover sheet and print unit come from row 1 only.
TEST(DepartmentAttributes, CoverSheetAndPrintUnitFromRowOne) {
    // Row 2 always holds different values, and they never show up, which proves row 1 alone
    // decides. ファイル単位 gives PrintJobUnit 0 and 部署セット単位 gives 1. An empty cover sheet is still
    // written as PrintSouhu="". An unknown unit leaves PrintJobUnit out and is reported at column
    // 3 (ファイル名 is column 0).
    const DepartmentWideCase cases[] = {
        {"file unit", {"SOUHU1", "ファイル単位", "OTHER", "部署セット単位"}, " PrintSouhu=\"SOUHU1\" PrintJobUnit=\"0\"",
         nullptr},
        {"set unit, no cover sheet", {"", "部署セット単位", "SOUHU1", "ファイル単位"}, " PrintSouhu=\"\" PrintJobUnit=\"1\"",
         nullptr},
        {"unknown unit", {"SOUHU1", "セット", "", ""}, " PrintSouhu=\"SOUHU1\"",
         "1 行目 3 列目 : 部署セット印刷単位には\"ファイル単位\" or \"部署セット単位\" しか設定できません。 \"セット\" "
         "は不正です。"},
    };
    CsvFolder folder;
    for (const DepartmentWideCase& c : cases) {
        const Conversion conversion =
            folder.convert({"ファイル名,設計部:部数,設計部:送付票,設計部:部署セット印刷単位",
                            folder.drawing("A-1.tif") + ",1," + c.cells[0] + "," + c.cells[1],
                            folder.drawing("A-2.pdf") + ",2," + c.cells[2] + "," + c.cells[3]});
        ASSERT_FALSE(conversion.path.empty()) << c.name;
        // With one department, the first DepartmentCode is the only one.
        const GfxNode* code = conversion.plot()->getChild("DistributionList/DepartmentCode");
        std::string attributes;
        // The attributes are compared in the order getAttrs returns them. DeptName is skipped
        // because the test already fixes it.
        for (const auto& [name, value] : code->getAttrs()) {
            if (name != "DeptName") attributes += " " + name + "=\"" + value + "\"";
        }
        EXPECT_EQ(attributes, c.departmentCode) << c.name;
        EXPECT_EQ(conversion.linesAtOrBelow(2),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name;
        // Row 2 converts its copies in every case, including the one with a bad print unit.
        EXPECT_EQ(cellContent(conversion.cell("設計部", 1)), "<BasicInformation Copies=\"2\"/>") << c.name;
    }
}

}  // namespace
