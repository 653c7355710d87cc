// Reading a CSV plot list: line ends, encodings, the quoting rules and the checks that
// refuse a whole list before any conversion.

#include <gtest/gtest.h>

#include "CsvTestSupport.h"

namespace {

using csvtest::Conversion;
using csvtest::CsvFolder;
using csvtest::Encoding;

// The layout values of drawing row 1, which carry every cell of the row.
std::vector<std::string> rowOneCells(const std::string& csvPath) {
    // Reads with a fresh converter and returns the Value attribute of each layout field of row 1,
    // the first line after the header, in column order. If the list is refused, the result is
    // "<not read>", which makes the comparison fail with a visible value.
    CCsvPlotFileConverter converter;
    std::vector<std::string> cells;
    if (!converter.ReadCSVFile(csvPath)) return {"<not read>"};
    const auto items = converter.GetLayoutItems(1);
    // A null items node ends the loop at once, so a missing row gives an empty vector rather than
    // a crash.
    for (int i = 0; items && i < items->getChildSize(); ++i) cells.push_back(items->getChild(i)->getAttrOr("Value"));
    return cells;
}

// line is one data row as written in the file, and cells holds the values expected from it, one
// per column.
struct QuotingCase {
    const char* line;
    std::vector<std::string> cells;
};

// A quotation mark left inside a field is a forbidden character (see RefusedLists).
TEST(CsvReading, QuotingRules) {
    // A comma inside quotes does not split: "\"a,b\",c,d" gives three cells. A trailing comma adds
    // an empty last cell. An unclosed quote takes in the rest of the line, so "\"x,y,z" gives one
    // cell.
    const QuotingCase cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\"a,b\",c,d", {"a,b", "c", "d"}},
        {"\"設計,部\",x,", {"設計,部", "x", ""}},
        {"\"x,y,z", {"x,y,z"}},  // an open quotation mark runs to the end of the line
        {"\"p\",\"\",\"r\"", {"p", "", "r"}},
    };
    CsvFolder folder;
    for (const QuotingCase& c : cases) {
        std::string header = "ファイル名";
        // The header gets exactly as many columns as the expected cells, so the check for a
        // constant column count passes. For example, three cells give "ファイル名,列1,列2".
        for (std::size_t i = 1; i < c.cells.size(); ++i) header += ",列" + std::to_string(i);
        const std::string path = folder.writeList({header, c.line});
        EXPECT_EQ(rowOneCells(path), c.cells) << c.line;
    }
}

struct LineEndCase {
    const char* name;
    std::string bytes;
};

TEST(CsvReading, LineEndsAndEncodings) {
    // The CR LF text is kept as a base for the case with blank lines added at the end.
    const std::string cp932 = dav::utf8ToCp932("ファイル名,備考\r\na.tif,設計\r\nb.tif,製造\r\n");
    const LineEndCase cases[] = {
        {"CR LF", cp932},
        {"LF", dav::utf8ToCp932("ファイル名,備考\na.tif,設計\nb.tif,製造\n")},
        {"last line without a line feed", dav::utf8ToCp932("ファイル名,備考\r\na.tif,設計\r\nb.tif,製造")},
        {"blank lines at the end", cp932 + "\r\n\r\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "ファイル名,備考\r\na.tif,設計\r\nb.tif,製造\r\n"},
    };
    CsvFolder folder;
    for (const LineEndCase& c : cases) {
        CCsvPlotFileConverter converter;
        ASSERT_TRUE(converter.ReadCSVFile(folder.writeBytes("list.csv", c.bytes))) << c.name;
        const auto first = converter.GetLayoutItems(1);
        const auto second = converter.GetLayoutItems(2);
        ASSERT_TRUE(first && second) << c.name;
        // Every variant has exactly two data rows: blank lines at the end add none, and a missing
        // final line feed loses none.
        EXPECT_EQ(converter.GetLayoutItems(3), nullptr) << c.name;
        EXPECT_EQ(first->getChild(1)->getAttrOr("Value"), "設計") << c.name;
        EXPECT_EQ(second->getChild(1)->getAttrOr("Value"), "製造") << c.name;
        // A field is named after its column position, counting the first column as 1, and not
        // after the header text 備考.
        EXPECT_EQ(second->getChild(1)->getAttrOr("Name"), "列2") << c.name;
    }
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    std::string message;  // after the file name
};

// Lists refused as a whole: the message names the file (and the row where the Part
// numbers one), at level 1, and nothing is converted.
TEST(CsvReading, RefusedLists) {
    const auto sjis = [](const std::string& text) { return dav::utf8ToCp932(text); };
    // Rows are counted from 0 at the header and columns from 0 at ファイル名. So a TAB on the first
    // data row is 1 行目/1 列目, and a bad third line is 2 行目. The doubled quotes are not collapsed,
    // so a quotation mark stays inside the field.
    const RefusalCase cases[] = {
        {"third line one field longer", sjis("ファイル名,部数\na.tif,1\nb.tif,1,x\n"), " は、列の数が一定ではありません。"},
        {"doubled quotation marks", sjis("ファイル名,備考\na.tif,ok\nb.tif,\"ab\"\"c\"\n"),
         " は、2 行目/1 列目に禁則文字を含んでいます。"},
        {"a forbidden character in the header", sjis("ファイル名,<備考>\na.tif,ok\n"),
         " は、0 行目/1 列目に禁則文字を含んでいます。"},
        {"a TAB", sjis("ファイル名,備考\na.tif,o\tk\n"), " は、1 行目/1 列目に禁則文字を含んでいます。"},
        {"bytes that are no CP932", sjis("ファイル名\na.tif\n") + "b\x81\x7F.tif\n",
         " は、2 行目に Shift_JIS (CP932) の文字として読めないデータを含んでいます。"},
        {"bad UTF-8 after a byte-order mark", "\xEF\xBB\xBF" "ファイル名\na.tif\n\xE5\x87.tif\n",
         " は、2 行目に Shift_JIS (CP932) の文字として読めないデータを含んでいます。"},
        {"a NUL byte", sjis("ファイル名\na.tif\n") + std::string("b\0.tif\n", 7),
         " は、2 行目に Shift_JIS (CP932) の文字として読めないデータを含んでいます。"},
        {"empty", "", " は空です。"},
        {"only line ends", "\r\n\r\n", " は空です。"},
    };
    CsvFolder folder;
    for (const RefusalCase& c : cases) {
        const std::string path = folder.writeBytes("list.csv", c.bytes);
        const Conversion conversion = folder.convertFile(path);
        EXPECT_FALSE(conversion.read) << c.name;
        // Exactly one line at level 1 or worse is allowed, so the refusal is the only error. The
        // path appears in quotes.
        EXPECT_EQ(conversion.linesAtOrBelow(1), std::vector<std::string>{"CSV ファイル \"" + path + "\"" + c.message})
            << c.name;
    }
}

TEST(CsvReading, FoldersAndMissingFilesCannotBeOpened) {
    CsvFolder folder;
    for (const std::string& path : {folder.folder().string(), (folder.folder() / "missing.csv").string()}) {
        const Conversion conversion = folder.convertFile(path);
        EXPECT_FALSE(conversion.read);
        // The size is asserted before front() is called, because front() on an empty vector is
        // undefined. Only the message prefix is checked, so anything after it is not pinned.
        ASSERT_EQ(conversion.linesAtOrBelow(1).size(), 1u) << path;
        EXPECT_TRUE(conversion.linesAtOrBelow(1).front().starts_with("CSV ファイル \"" + path + "\" は開けません。"))
            << conversion.linesAtOrBelow(1).front();
    }
}

TEST(CsvReading, ProgressIsLogged) {
    CsvFolder folder;
    // A-1.tif exists because CsvFolder creates it, so the only messages expected concern progress.
    const std::string path = folder.writeList({"ファイル名,設計部:部数", folder.drawing("A-1.tif") + ",1"});
    const Conversion conversion = folder.convertFile(path);
    ASSERT_TRUE(conversion.read);
    EXPECT_TRUE(conversion.logged("CSV ファイル \"" + path + "\" の読み込み開始。"));
    EXPECT_TRUE(conversion.logged("CSV ファイル \"" + path + "\" の読み込みを終了しました。"));
    EXPECT_TRUE(conversion.logged("出図 CSV ファイル → 出図 XML ファイルへの変換開始"));
    EXPECT_TRUE(conversion.logged("出図 CSV ファイル → 出図 XML ファイル \"" + conversion.path + "\" への変換終了"));
}

TEST(CsvReading, WideTextConversions) {
    // Tested in both directions with text that mixes Japanese and ASCII characters.
    EXPECT_EQ(CCsvPlotFileConverter::ConvertWString("出図a"), L"出図a");
    EXPECT_EQ(CCsvPlotFileConverter::ConvertString(L"出図a"), "出図a");
}

}  // namespace
