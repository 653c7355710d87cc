// Converting a loaded list: the header's structure, which drawings make it into the
// plot, the document-server columns, the plot-wide values and the file written.

#include <gtest/gtest.h>

#include "CsvTestSupport.h"

namespace {

using csvtest::Conversion;
using csvtest::CsvFolder;

// Collects each entry's serial number under the plot node at listPath. It reads a SerialNo child
// when present (drawing entries) or a SerialNo attribute otherwise (department cells). An absent
// list gives an empty vector.
std::vector<std::string> serialNumbers(const Conversion& conversion, const char* listPath) {
    std::vector<std::string> serials;
    const GfxNode* list = conversion.plot()->getChild(listPath);
    for (int i = 0; list != nullptr && i < list->getChildSize(); ++i) {
        const GfxNode* child = list->getChild(i);
        serials.push_back(child->getChild("SerialNo") ? child->getChild("SerialNo")->getText()
                                                      : child->getAttrOr("SerialNo"));
    }
    return serials;
}

struct StoppingCase {
    const char* name;
    std::vector<std::string> header;
    const char* message;
};

// Lists whose header stops the conversion: one level-1 message, no file left behind.
TEST(CsvConversion, HeadersThatStopTheConversion) {
    // Each header also gets one drawing row of the same width, so only the header can be what
    // stops the conversion.
    const StoppingCase cases[] = {
        {"ファイル名 twice", {"ファイル名", "設計部:部数", "ファイル名"}, "「ファイル名」が2回以上定義されています。"},
        {"no ファイル名", {"図面", "設計部:部数"}, "ファイル名の情報が存在しません。"},
        {"neither departments nor a pattern", {"ファイル名", "備考"}, "部署または配布パターン情報が設定されていません。"},
        {"an empty department name is none", {"ファイル名", ":部数"}, "部署または配布パターン情報が設定されていません。"},
    };
    // One folder serves all four cases, so the empty written-files check also shows that no
    // earlier case left a file.
    CsvFolder folder;
    for (const StoppingCase& c : cases) {
        std::string header;
        std::string row;
        for (const std::string& cell : c.header) {
            header += (header.empty() ? "" : ",") + cell;
            // The first column always gets the drawing path, whatever its title; each further
            // column gets 1, so a three-cell header yields path,1,1.
            row += (row.empty() ? folder.drawing("A-1.tif") : ",1");
        }
        const Conversion conversion = folder.convert({header, row});
        EXPECT_TRUE(conversion.read) << c.name;
        EXPECT_TRUE(conversion.path.empty()) << c.name;
        EXPECT_EQ(conversion.linesAtOrBelow(2), std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(folder.writtenFiles().empty()) << c.name;
    }
}

TEST(CsvConversion, HeaderWithoutDrawingRowsStops) {
    CsvFolder folder;
    // The header alone, with no row after it.
    const Conversion conversion = folder.convert({"ファイル名,設計部:部数"});
    EXPECT_TRUE(conversion.read);
    EXPECT_TRUE(conversion.path.empty());
    EXPECT_EQ(conversion.linesAtOrBelow(2),
              std::vector<std::string>{"CSV ファイルには図面の行がありません。見出しの行の後に図面ごとの行が必要です。"});
}

// The interactive client completes the distribution itself: a list of drawings alone will do.
TEST(CsvConversion, DrawingsAloneForTheClient) {
    CsvFolder folder;
    const Conversion conversion = folder.convertFile(
        folder.writeList({"ファイル名", folder.drawing("A-1.tif")}),
        [](CCsvPlotFileConverter& converter) { converter.SetExecuteNUXFlag(true); });
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_EQ(conversion.plot()->getChild("OriginalDepartment"), nullptr);
    EXPECT_EQ(conversion.plot()->getChild("DistributionList"), nullptr);
    EXPECT_EQ(serialNumbers(conversion, "DrawingList"), std::vector<std::string>{"0"});
}

// Missing files and extensions outside the list leave their drawing out; the serial
// numbers of the others stay those of their rows, and MaxSerialNo counts every row.
TEST(CsvConversion, UnusableDrawingsAreLeftOutWithoutShiftingSerialNumbers) {
    CsvFolder folder;
    // The upper-case extension of B-1.TIF still passes the extension check.
    folder.addFile("B-1.TIF", "drawing");
    const std::string missing = folder.drawing("missing.tif");
    const std::string text = folder.drawing("notes.txt");
    const Conversion conversion =
        folder.convert({"ファイル名,設計部:部数", folder.drawing("A-1.tif") + ",1", missing + ",1", text + ",1",
                        folder.drawing("B-1.TIF") + ",1", folder.drawing("drawings") + ",1"});
    ASSERT_FALSE(conversion.path.empty());
    // Rows 0 to 4 are numbered by position, so MaxSerialNo is 5 even though only rows 0 and 3
    // remain.
    EXPECT_EQ(conversion.plot()->getChild("DrawingList")->getAttrOr("MaxSerialNo"), "5");
    EXPECT_EQ(serialNumbers(conversion, "DrawingList"), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(serialNumbers(conversion, "DistributionList/DepartmentCode"), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(conversion.linesAtOrBelow(2),
              (std::vector<std::string>{
                  "2 行目 : ファイル名 \"" + missing + "\" は存在しません。出図対象から除外します。",
                  "3 行目 : ファイル名 \"" + text + "\" は、出図の対象外の拡張子を持っています。出図対象から除外します。",
                  "5 行目 : ファイル名 \"" + folder.drawing("drawings") + "\" は存在しません。出図対象から除外します。"}));
}

TEST(CsvConversion, DrawingsCarryTheirLayoutItems) {
    CsvFolder folder;
    const std::string longValue = std::string(250, 'x') + "設計部図面一覧表";  // 258 characters
    const Conversion conversion =
        folder.convert({"ファイル名,設計部:部数,図面名,備考", folder.drawing("A-1.tif") + ",2,基礎伏図 & 詳細," + longValue});
    ASSERT_FALSE(conversion.path.empty());
    const GfxNode* drawing = conversion.drawing(0);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->getChild("FileName")->getText(), folder.drawing("A-1.tif"));
    const GfxNode* items = drawing->getChild("LayoutItems");
    // One layout item per column, the file-name column included, named 列1 to 列4 by position.
    ASSERT_EQ(items->getChildSize(), 4);
    EXPECT_EQ(items->getChild(0)->getAttrOr("Name"), "列1");
    EXPECT_EQ(items->getChild(0)->getAttrOr("Value"), folder.drawing("A-1.tif"));
    EXPECT_EQ(items->getChild(1)->getAttrOr("Value"), "2");
    // The ampersand comes back as written.
    EXPECT_EQ(items->getChild(2)->getAttrOr("Value"), "基礎伏図 & 詳細");
    // 255 characters are kept: the 250 x's and the first five of the eight trailing characters.
    EXPECT_EQ(items->getChild(3)->getAttrOr("Value"), std::string(250, 'x') + "設計部図面");
    // The message calls this drawing row 1 but gives its column as 3, the zero-based index of 備考,
    // while the item names count from 1.
    EXPECT_EQ(conversion.linesAtOrBelow(2),
              std::vector<std::string>{"1 行目 / 3 列目 のデータ \"" + longValue +
                                       "\" は 255 文字を超えています。<LayoutItems> の Value 属性では 255 "
                                       "文字に切り捨てられます。"});
}

// Plot-wide values come from row 1, in the order of the elements, whatever the column order.
TEST(CsvConversion, PlotControlFromRowOne) {
    CsvFolder folder;
    // Row 1 leaves the time empty, so no time element appears; row 2's values play no part in the
    // plot-wide fields.
    const Conversion conversion = folder.convert(
        {"配布パターン,出図予定時刻,ファイル名,出図種別,出図部署,出図者",
         "標準配布,," + folder.drawing("A-1.tif") + ",TEST,製造部,user1",
         "別配布,2024/05/01 09:00," + folder.drawing("A-2.pdf") + ",K,設計部,admin"});
    ASSERT_FALSE(conversion.path.empty());
    // Elements follow the fixed order user, department, kind, pattern, not the column order. A
    // pattern alone adds no department node.
    EXPECT_EQ(conversion.plot()->getChild("PlotControl")->getXml(),
              "<PlotControl><PlotUser>user1</PlotUser><PlotDepartment>製造部</PlotDepartment>"
              "<PlotKind>TEST</PlotKind><DistributionPattern>標準配布</DistributionPattern></PlotControl>");
    EXPECT_EQ(conversion.plot()->getChild("OriginalDepartment"), nullptr);
}

TEST(CsvConversion, DepartmentsInHeaderOrder) {
    CsvFolder folder;
    const Conversion conversion =
        folder.convert({"ファイル名,製造部:部数,設計部:マージン,製造部:マージン,品質保証部:備考",
                        folder.drawing("A-1.tif") + ",1,2,3,x", folder.drawing("A-2.pdf") + ",4,5,6,y"});
    ASSERT_FALSE(conversion.path.empty());
    const GfxNode* plot = conversion.plot();
    std::vector<std::string> children;
    for (int i = 0; i < plot->getChildSize(); ++i) children.push_back(plot->getChild(i)->getName());
    EXPECT_EQ(children,
              (std::vector<std::string>{"DrawingList", "PlotControl", "OriginalDepartment", "DistributionList"}));
    EXPECT_EQ(plot->getChild("OriginalDepartment")->getXml(),
              "<OriginalDepartment MaxDeptNo=\"3\"><OutputControl Name=\"製造部\"/><OutputControl Name=\"設計部\"/>"
              "<OutputControl Name=\"品質保証部\"/></OriginalDepartment>");
    const GfxNode* second = conversion.cell("製造部", 1);
    ASSERT_NE(second, nullptr);
    // Both of 製造部's columns merge into one cell, so the second row gives copies 4 and margin 6.
    // 品質保証部's 備考 column adds nothing to BasicInformation.
    EXPECT_EQ(second->getXml(), "<OutputControl FileName=\"" + folder.drawing("A-2.pdf") +
                                    "\" SerialNo=\"1\"><BasicInformation Copies=\"4\" Margin=\"6\"/></OutputControl>");
}

struct DocumentServerCase {
    const char* name;
    std::string header;      // after "ファイル名,設計部:部数,"
    std::string cells;       // after "<file>,1,"
    const char* file;        // the drawing's file name (not on disk)
    const char* showForm;    // data form name
    std::string attributes;  // of FileName and of the cell; empty when the row is left out
    const char* message;     // level 2, with %s for nothing; null when none
    bool quillon;
};

TEST(CsvConversion, DocumentServerColumns) {
    const std::string ids = "DeploymentId,EntryId,FolderId,DocumentNo,PortraitType";
    const DocumentServerCase cases[] = {
        {"document-server drawing", ids, "D1,E1,F1,N1,tiff", "doc.tif", "",
         " EntryId=\"E1\" FolderId=\"F1\" DeploymentId=\"D1\" DocumentNo=\"N1\" PortraitType=\"tiff\" "
         "IsQuillon=\"TRUE\"",
         nullptr, true},
        {"a PortraitType spares the extension test", ids, "D1,E1,F1,,PDF", "doc.xyz", "",
         " EntryId=\"E1\" FolderId=\"F1\" DeploymentId=\"D1\" PortraitType=\"PDF\" IsQuillon=\"TRUE\"", nullptr, true},
        {"SHOW drops an unknown PortraitType", ids, "D1,E1,F1,,bmp", "doc.tif", "SHOW",
         " EntryId=\"E1\" FolderId=\"F1\" DeploymentId=\"D1\" IsQuillon=\"TRUE\"", nullptr, true},
        {"then the extension counts", ids, "D1,E1,F1,,bmp", "doc.xyz", "SHOW", "",
         "1 行目 : ファイル名 \"doc.xyz\" は、出図の対象外の拡張子を持っています。出図対象から除外します。", true},
        {"DeploymentId without FolderId", ids, "D1,E1,,,", "doc.tif", "", "",
         "1 行目 : ファイルに対して QUILLON のドキュメント情報が完全にそろっていません。出図の対象から除外します。",
         false},
        {"EntryId without DeploymentId", ids, ",E1,,,", "doc.tif", "", "",
         "1 行目 : ファイルに対して QUILLON のドキュメント情報が完全にそろっていません。出図の対象から除外します。",
         false},
        {"only some identifier columns", "EntryId,FolderId", "E1,F1", "doc.tif", "", "",
         "1 行目 : ファイルに対して QUILLON のドキュメント情報が完全にそろっていません。出図の対象から除外します。",
         false},
        {"PortraitType on a plain file", ids, ",,,,tiff", "doc.tif", "", "",
         "1 行目 / 6 列目 : PortraitType は QUILLON データにのみ設定できます。出図の対象から除外します。", false},
        {"a PortraitType column without identifier columns", "DocumentNo,PortraitType", "N1,", "doc.tif", "", "",
         "1 行目 / 3 列目 : PortraitType は QUILLON データにのみ設定できます。出図の対象から除外します。", false},
    };
    // Each case gets a fresh folder. The drawing files are not on disk, yet complete
    // document-server rows are kept, so those rows skip the existence check.
    for (const DocumentServerCase& c : cases) {
        CsvFolder folder;
        const Conversion conversion =
            folder.convertFile(folder.writeList({"ファイル名,設計部:部数," + c.header, std::string(c.file) + ",1," + c.cells}),
                               [&](CCsvPlotFileConverter& converter) { converter.SetDataFormName(c.showForm); });
        ASSERT_FALSE(conversion.path.empty()) << c.name;
        EXPECT_EQ(conversion.linesAtOrBelow(2),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name;
        const GfxNode* drawing = conversion.drawing(0);
        // An empty attribute string marks a row that is left out; only its message is checked.
        if (c.attributes.empty()) {
            EXPECT_EQ(drawing, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(drawing, nullptr) << c.name;
        EXPECT_EQ(drawing->getChild("FileName")->getXml(), "<FileName" + c.attributes + ">" + c.file + "</FileName>")
            << c.name;
        // The department cell carries the same document-server attributes as FileName.
        EXPECT_EQ(conversion.cell("設計部", 0)->getXml(), "<OutputControl FileName=\"" + std::string(c.file) +
                                                             "\" SerialNo=\"0\"" + c.attributes +
                                                             "><BasicInformation Copies=\"1\"/></OutputControl>")
            << c.name;
    }
}

TEST(CsvConversion, DocumentServerDataIsReported) {
    CsvFolder folder;
    CCsvPlotFileConverter converter;
    // Only tif is accepted as an extension.
    converter.SetCheckExtArray("tif");
    ASSERT_TRUE(converter.ReadCSVFile(folder.writeList(
        {"ファイル名,設計部:部数,DeploymentId,EntryId,FolderId", folder.drawing("A-1.tif") + ",1,,,"})));
    // Empty identifier cells convert as a plain file and leave the document-server flag unset.
    EXPECT_FALSE(converter.ConvertKelvaneFile().empty());
    EXPECT_FALSE(converter.IsHaveQuillonData());
    // The same converter reads a second list, and the flag now follows this list: its doc.tif is
    // not on disk but has all three identifiers.
    ASSERT_TRUE(converter.ReadCSVFile(
        folder.writeList({"ファイル名,設計部:部数,DeploymentId,EntryId,FolderId", "doc.tif,1,D,E,F"})));
    EXPECT_FALSE(converter.ConvertKelvaneFile().empty());
    EXPECT_TRUE(converter.IsHaveQuillonData());
}

// The written file: Shift_JIS (CP932) bytes under its declaration, formatted, named
// CSV<unique>.xml in the temporary folder; a failed conversion leaves nothing.
TEST(CsvConversion, WrittenFile) {
    CsvFolder folder;
    const Conversion conversion = folder.convert({"ファイル名,設計部:部数", folder.drawing("A-1.tif") + ",1"});
    ASSERT_FALSE(conversion.path.empty());
    const std::filesystem::path written(conversion.path);
    // Exactly one file is left, and it is the one returned.
    EXPECT_EQ(folder.writtenFiles(), std::vector<std::filesystem::path>{written});
    EXPECT_TRUE(written.is_absolute());
    EXPECT_TRUE(written.filename().string().starts_with("CSV"));
    EXPECT_EQ(written.extension(), ".xml");
    const std::string bytes = tarnwick_test::readFile(written);
    // The formatted output indents with two spaces under the declaration, and the department name
    // is stored as CP932 bytes.
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<Plot>\n  <DrawingList"));
    EXPECT_NE(bytes.find(dav::utf8ToCp932("DeptName=\"設計部\"")), std::string::npos);
}

TEST(CsvConversion, NothingToConvertBeforeReading) {
    CCsvPlotFileConverter converter;
    // Before any ReadCSVFile, both calls give nothing: an empty path and no layout items.
    EXPECT_EQ(converter.ConvertKelvaneFile(), "");
    EXPECT_EQ(converter.GetLayoutItems(1), nullptr);
}

}  // namespace
