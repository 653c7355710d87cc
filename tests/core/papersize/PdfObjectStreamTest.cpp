// PDFs whose page objects lie inside object streams: the byte scanner finds no
// page box there, and the first page is read through the PDF library instead,
// with the same rules for rotation and unit scale and the same refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingFixtures.h"
#include "jobcore/CPdfFileSize.h"
#include "papersize/PdfLibraryReader.h"
#include "papersize/PdfPageBoxScanner.h"
#include "twplatform/TemporaryFile.h"

namespace {

using papersize_test::ObjectStreamPdf;

class ObjectStreamPdfTest : public testing::Test {
protected:
    // Writes the bytes and measures them; the fixture must hide every page box
    // from the scanner, or the library would not be what is tested.
    int Measure(const std::string& bytes, PdfSizeInfo& info) {
        std::vector<papersize::PdfPageSize> pages;
        EXPECT_EQ(papersize::ScanPdfPageBoxes(bytes, papersize::kScanFirstPage, 1, pages), CPdfFileSize::PDF_ERR_NO_PAGE);
        info.path = (m_folder.path() / "drawing.pdf").string();
        papersize_test::WriteBytes(info.path, bytes);
        CPdfFileSize reader;
        return reader.CheckFileSize(info, tmSIZE{0, 0});
    }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("papersize-objstm-");
};

struct MeasuredCase {
    const char* what;
    std::string bytes;
    int widthMm;
    int heightMm;
    const char* name;
    int direction;
};

class ObjectStreamMeasuring : public ObjectStreamPdfTest, public testing::WithParamInterface<MeasuredCase> {};

TEST_P(ObjectStreamMeasuring, MeasuresTheFirstPage) {
    const MeasuredCase& c = GetParam();
    PdfSizeInfo info;
    ASSERT_EQ(Measure(c.bytes, info), 0) << c.what;
    EXPECT_EQ(info.widthMm, c.widthMm) << c.what;
    EXPECT_EQ(info.heightMm, c.heightMm) << c.what;
    EXPECT_EQ(info.paperSize, c.name) << c.what;
    EXPECT_EQ(info.direction, c.direction) << c.what;
}

const std::string kA4 = "/MediaBox [0 0 595.28 841.89]";

std::string WithoutCrossReference(std::string pdf) {
    return pdf.substr(0, pdf.rfind("startxref"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ObjectStreamMeasuring,
    testing::Values(
        MeasuredCase{"A4", ObjectStreamPdf({kA4}), 210, 297, "A4", 1},
        MeasuredCase{"rotate 90", ObjectStreamPdf({kA4 + " /Rotate 90"}), 297, 210, "A4", 2},
        MeasuredCase{"rotate -180 stays portrait", ObjectStreamPdf({kA4 + " /Rotate -180"}), 210, 297, "A4", 1},
        MeasuredCase{"rotation written as a real", ObjectStreamPdf({kA4 + " /Rotate 270.0"}), 297, 210, "A4", 2},
        MeasuredCase{"user unit 2 doubles", ObjectStreamPdf({kA4 + " /UserUnit 2"}), 420, 594, "A2", 1},
        MeasuredCase{"unusable user unit is 1", ObjectStreamPdf({kA4 + " /UserUnit -3"}), 210, 297, "A4", 1},
        MeasuredCase{"box and rotation inherited from the page tree",
                     ObjectStreamPdf({""}, "/MediaBox [0 0 842 1191] /Rotate 270"), 420, 297, "A3", 2},
        MeasuredCase{"the page's own box wins", ObjectStreamPdf({kA4}, "/MediaBox [0 0 842 1191]"), 210, 297, "A4", 1},
        MeasuredCase{"unreadable box skipped for the next page",
                     ObjectStreamPdf({"/MediaBox [0 0 (x) 1]", "/MediaBox [0 0 842 595]"}), 297, 210, "A4", 2}),
    [](const testing::TestParamInfo<MeasuredCase>& info) { return "case" + std::to_string(info.index); });

struct RefusedCase {
    const char* what;
    std::string bytes;
    int code;
};

class ObjectStreamRefusal : public ObjectStreamPdfTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ObjectStreamRefusal, GivesItsCodeAndLeavesInfo) {
    const RefusedCase& c = GetParam();
    PdfSizeInfo info;
    info.paperSize = "before";
    EXPECT_EQ(Measure(c.bytes, info), c.code) << c.what;
    EXPECT_EQ(info.paperSize, "before") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ObjectStreamRefusal,
    testing::Values(
        RefusedCase{"no readable box on any page", ObjectStreamPdf({"/MediaBox [0 0 595]", ""}),
                    CPdfFileSize::PDF_ERR_NO_PAGE},
        RefusedCase{"no pages", ObjectStreamPdf({}), CPdfFileSize::PDF_ERR_NO_PAGE},
        RefusedCase{"page tree that loops", ObjectStreamPdf({"/Kids [2 0 R] " + kA4}), CPdfFileSize::PDF_ERR_NO_PAGE},
        RefusedCase{"embedded files in the catalog",
                    ObjectStreamPdf({kA4}, "", "/Names << /EmbeddedFiles << /Names [] >> >>"),
                    CPdfFileSize::PDF_ERR_PACKAGE},
        RefusedCase{"nothing the library can read", "%PDF-1.5\n1 0 obj << /Length 3 >>\nstream\nabc",
                    CPdfFileSize::PDF_ERR_NO_PAGE},
        // Without the cross-reference stream there is no trailer to rebuild from.
        RefusedCase{"cross-reference cut off", WithoutCrossReference(ObjectStreamPdf({kA4})),
                    CPdfFileSize::PDF_ERR_NO_PAGE}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return "case" + std::to_string(info.index); });

TEST(PdfLibraryReader, SaysWhyItCouldNotReadAFile) {
    papersize::PdfPageSize page;
    std::string problem;
    EXPECT_EQ(papersize::ReadFirstPageWithLibrary("/nonexistent/drawing.pdf", page, problem),
              CPdfFileSize::PDF_ERR_NO_PAGE);
    EXPECT_NE(problem.find("/nonexistent/drawing.pdf"), std::string::npos) << problem;
}

}  // namespace
