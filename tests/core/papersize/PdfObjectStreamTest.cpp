// The object-stream fixture must hide every page box from the byte scanner,
// or the cases measured through it in PdfFileSizeTest would not reach the
// library reader; and the library reader says why it could not read a file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingFixtures.h"
#include "jobcore/CPdfFileSize.h"
#include "papersize/PdfLibraryReader.h"
#include "papersize/PdfPageBoxScanner.h"

namespace {

TEST(ObjectStreamFixture, HidesEveryPageBoxFromTheScanner) {
    const std::vector<std::string> fixtures = {
        papersize_test::ObjectStreamPdf({"/MediaBox [0 0 595 842] /Rotate 90 /UserUnit 2"}),
        papersize_test::ObjectStreamPdf({"", "/MediaBox [0 0 842 595]"}, "/MediaBox [0 0 842 1191]"),
    };
    for (const std::string& pdf : fixtures) {
        std::vector<papersize::PdfPageSize> pages;
        EXPECT_EQ(papersize::ScanPdfPageBoxes(pdf, papersize::kScanEveryPage, 8, pages), CPdfFileSize::PDF_ERR_NO_PAGE);
        EXPECT_EQ(pdf.find("/Rotate"), std::string::npos);
        EXPECT_EQ(pdf.find("/UserUnit"), std::string::npos);
    }
}

TEST(PdfLibraryReader, SaysWhyItCouldNotReadAFile) {
    papersize::PdfPageSize page;
    std::string problem;
    EXPECT_EQ(papersize::ReadFirstPageWithLibrary("/nonexistent/drawing.pdf", page, problem),
              CPdfFileSize::PDF_ERR_NO_PAGE);
    EXPECT_NE(problem.find("/nonexistent/drawing.pdf"), std::string::npos) << problem;
}

}  // namespace
