// The server's own measuring of drawings, which must give the sizes the clients'
// paper size readers give for the same files.

#include <gtest/gtest.h>

#include "DrawingFixtures.h"
#include "TempFolder.h"
#include "drawing/DrawingSize.h"

namespace tarnwickd::testing {
namespace {

using drawing::Millimetres;
using papersize_test::OnePagePdf;
using papersize_test::TiffImage;

struct TiffCase {
    const char* name;
    TiffImage image;
    std::optional<Millimetres> size;
};

class ServerTiffSize : public ::testing::TestWithParam<TiffCase> {};

TEST_P(ServerTiffSize, MeasuresTheFirstImage) {
    TempFolder folder;
    const auto path = folder.path() / "drawing.tif";
    // A second, small image follows the case's image, and only the first may decide the size.
    papersize_test::WriteTiff(path, {GetParam().image, TiffImage{100, 100, 10.0F, 10.0F, 2}});
    EXPECT_EQ(drawing::measureTiff(path).size, GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Images, ServerTiffSize,
    ::testing::Values(TiffCase{"Inches", {4678, 6622, 400.0F, 400.0F, 2}, Millimetres{297, 420}},
                      TiffCase{"Centimetres", {4678, 6622, 157.48F, 157.48F, 3}, Millimetres{297, 420}},
                      TiffCase{"NoResolution", {4678, 6622, std::nullopt, std::nullopt, std::nullopt}, Millimetres{297, 420}},
                      TiffCase{"LargerThanA0", {14000, 10000, 400.0F, 400.0F, 2}, Millimetres{889, 635}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerTiffSize, AFileThatIsNoTiffHasNoSize) {
    TempFolder folder;
    papersize_test::WriteBytes(folder.path() / "fake.tif", OnePagePdf());
    const auto measured = drawing::measureTiff(folder.path() / "fake.tif");
    EXPECT_FALSE(measured.size);
    EXPECT_FALSE(measured.problem.empty());
    // A folder given as the path also has no size.
    EXPECT_FALSE(drawing::measureTiff(folder.path()).size);  // a folder
}

struct PdfCase {
    const char* name;
    std::string bytes;
    std::optional<Millimetres> size;
};

class ServerPdfSize : public ::testing::TestWithParam<PdfCase> {};

TEST_P(ServerPdfSize, MeasuresTheFirstPageBox) {
    TempFolder folder;
    papersize_test::WriteBytes(folder.path() / "drawing.pdf", GetParam().bytes);
    EXPECT_EQ(drawing::measurePdf(folder.path() / "drawing.pdf").size, GetParam().size);
}

// Builds head, then the given count of spaces, then tail.
std::string padded(std::string_view head, std::size_t bytes, std::string_view tail) {
    std::string text(head);
    text.append(bytes, ' ');
    return text.append(tail);
}

// At 72 points to the inch, 595.28 by 841.89 points give 209.99 by 296.99 mm, rounded to 210 by
// 297. /Rotate 90 swaps the sides and 180 does not. /UserUnit 2.0 doubles each point, so 595 by
// 842 become 419.8 by 594.0, that is 420 by 594. A box that cannot be read is passed over for the
// next one. A file without the PDF header, one marked encrypted, one with embedded files, or one
// whose only object is a compressed stream gets no size.
INSTANTIATE_TEST_SUITE_P(
    Files, ServerPdfSize,
    ::testing::Values(
        PdfCase{"A4", OnePagePdf(), Millimetres{210, 297}},
        PdfCase{"Fractions", OnePagePdf("0 0 595.28 841.89"), Millimetres{210, 297}},
        PdfCase{"Rotated", OnePagePdf("0 0 595 842", "/Rotate 90 "), Millimetres{297, 210}},
        PdfCase{"UpsideDown", OnePagePdf("0 0 595 842", "/Rotate 180 "), Millimetres{210, 297}},
        PdfCase{"UserUnit", OnePagePdf("0 0 595 842", "/UserUnit 2.0 "), Millimetres{420, 594}},
        PdfCase{"UnreadableBoxSkipped", "%PDF-1.4\n1 0 obj << /MediaBox [a b c d] >> endobj\n2 0 obj << /MediaBox [0 0 842 595] >> endobj\n",
                Millimetres{297, 210}},
        PdfCase{"NotAPdf", "%!PS-Adobe /MediaBox [0 0 595 842] endobj", std::nullopt},
        PdfCase{"Encrypted", OnePagePdf() + "trailer << /Encrypt 5 0 R >>\n", std::nullopt},
        PdfCase{"Package", "%PDF-1.7\n<< /Names << /EmbeddedFiles 3 0 R >> >>\n" + OnePagePdf(), std::nullopt},
        PdfCase{"NoPageBox", "%PDF-1.5\n1 0 obj << /Type /ObjStm /Filter /FlateDecode >> stream\nxx\nendstream endobj\n",
                std::nullopt},
        PdfCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerPdfSize, EncryptionMarkEarlyInALongFileIsNotLookedFor) {
    TempFolder folder;
    // The 1100 spaces put the early /Encrypt mark far from the end of the file, where the
    // encrypted case places it, and the page is still measured as A4. substr(9) drops the
    // fixture's first nine bytes so the header written here comes first.
    const std::string bytes = "%PDF-1.4\n% /Encrypt 9 0 R\n" + padded(OnePagePdf().substr(9), 1100, "%%EOF\n");
    papersize_test::WriteBytes(folder.path() / "long.pdf", bytes);
    EXPECT_EQ(drawing::measurePdf(folder.path() / "long.pdf").size, (Millimetres{210, 297}));
}

struct ClassifyCase {
    Millimetres size;
    const char* name;
    int direction;
};

class ServerPaperSizeName : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ServerPaperSizeName, StandardSizeWithoutMargin) {
    const auto paper = drawing::classifyPaperSize(GetParam().size);
    EXPECT_EQ(paper.name, GetParam().name);
    EXPECT_EQ(paper.direction, GetParam().direction);
}

// Sizes take the smallest A size they fit without margin. 220 by 300 exceeds A4's 210 by 297 and
// becomes A3; 500 by 500 is wider than A2 and becomes A1; 889 by 635 fits A0 on its side; 1300 by
// 900 is past A0 and gets 不定形. Direction is 1 unless the paper is wider than high, so the square
// is 1.
INSTANTIATE_TEST_SUITE_P(Sizes, ServerPaperSizeName,
                         ::testing::Values(ClassifyCase{{210, 297}, "A4", 1}, ClassifyCase{{297, 210}, "A4", 2},
                                           ClassifyCase{{220, 300}, "A3", 1}, ClassifyCase{{500, 500}, "A1", 1},
                                           ClassifyCase{{889, 635}, "A0", 2}, ClassifyCase{{1300, 900}, "不定形", 2}));

}  // namespace
}  // namespace tarnwickd::testing
