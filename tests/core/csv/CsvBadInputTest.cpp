// Lists no person would write: very long, very wide, or no text at all. Each gets a
// message or converts; none crashes or hangs.

#include <gtest/gtest.h>

#include <random>

#include "CsvTestSupport.h"

namespace {

using csvtest::Conversion;
using csvtest::CsvFolder;

// Checked on the written bytes: a tree of this file would cost more than the conversion.
TEST(CsvBadInput, HundredThousandRows) {
    CsvFolder folder;
    folder.skipTreeReadBack();
    const std::string drawing = folder.drawing("A-1.tif");
    std::string text = "ファイル名,設計部:部数\r\n";
    constexpr int kRows = 100000;
    for (int row = 0; row < kRows; ++row) text += drawing + "," + std::to_string(row % 3) + "\r\n";
    const Conversion conversion = folder.convertFile(folder.writeBytes("long.csv", dav::utf8ToCp932(text)));
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_TRUE(conversion.linesAtOrBelow(3).empty());
    const std::string written = tarnwick_test::readFile(conversion.path);
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = written.find(text); at != std::string::npos; at = written.find(text, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("<Drawing>"), static_cast<std::size_t>(kRows));
    EXPECT_EQ(count("<OutputControl FileName="), static_cast<std::size_t>(kRows));
    EXPECT_NE(written.find("<SerialNo>" + std::to_string(kRows - 1) + "</SerialNo>"), std::string::npos);
    const std::size_t lastCell = written.find("SerialNo=\"" + std::to_string(kRows - 1) + "\">");
    ASSERT_NE(lastCell, std::string::npos);
    EXPECT_EQ(written.find("<BasicInformation", lastCell),
              written.find("<BasicInformation Copies=\"" + std::to_string((kRows - 1) % 3) + "\"/>", lastCell));
}

struct LongLineCase {
    const char* name;
    std::string bytes;
    bool read;
    const char* message;  // the stopping message (after the file name when it is a reading one)
};

TEST(CsvBadInput, TenMegabyteLines) {
    constexpr std::size_t kSize = std::size_t{10} * 1024 * 1024;
    std::string wideHeader;
    while (wideHeader.size() < kSize) wideHeader += "x:部数,";
    wideHeader += "ファイル名";
    const LongLineCase cases[] = {
        {"one field", std::string(kSize, 'a'), true,
         "ファイル名の情報が存在しません。"},
        {"one header of many columns, no drawing rows", dav::utf8ToCp932(std::string(kSize / 2, ',') + "ファイル名"), true,
         "部署または配布パターン情報が設定されていません。"},
        {"many columns of one department", dav::utf8ToCp932(wideHeader), true,
         "CSV ファイルには図面の行がありません。見出しの行の後に図面ごとの行が必要です。"},
        {"a header and a long drawing row of another width", "a,b\n" + std::string(kSize, ','), false, nullptr},
    };
    for (const LongLineCase& c : cases) {
        CsvFolder folder;
        const Conversion conversion = folder.convertFile(folder.writeBytes("wide.csv", c.bytes));
        EXPECT_EQ(conversion.read, c.read) << c.name;
        EXPECT_TRUE(conversion.path.empty()) << c.name;
        ASSERT_EQ(conversion.linesAtOrBelow(2).size(), 1u) << c.name;
        if (c.message != nullptr) {
            EXPECT_EQ(conversion.linesAtOrBelow(2).front(), c.message) << c.name;
        }
    }
}

// A drawing row as long as the list allows: its layout value is cut, nothing else changes.
TEST(CsvBadInput, TenMegabyteCell) {
    CsvFolder folder;
    const std::string cell(std::size_t{10} * 1024 * 1024, 'v');
    const Conversion conversion =
        folder.convertFile(folder.writeBytes(
            "cell.csv", dav::utf8ToCp932("ファイル名,設計部:部数,備考\n" + folder.drawing("A-1.tif") + ",1,") + cell));
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_EQ(conversion.drawing(0)->getChild("LayoutItems/Field", "Name", "列3")->getAttrOr("Value"),
              cell.substr(0, 255));
    EXPECT_EQ(conversion.linesAtOrBelow(2).size(), 1u);
}

TEST(CsvBadInput, BinaryGarbage) {
    std::mt19937 random(12);  // fixed seed: the same bytes every run
    for (int sample = 0; sample < 20; ++sample) {
        std::string bytes(4096 + sample * 997, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
        CsvFolder folder;
        const Conversion conversion = folder.convertFile(folder.writeBytes("garbage.csv", bytes));
        EXPECT_TRUE(conversion.path.empty()) << sample;
        EXPECT_EQ(conversion.linesAtOrBelow(2).size(), 1u) << sample;
    }
}

}  // namespace
