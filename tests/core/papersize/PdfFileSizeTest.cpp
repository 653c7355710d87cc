/*
 * Tests CPdfFileSize::CheckFileSize on PDFs written into a temporary folder. Table cases cover the
 * measured page box, rotation and UserUnit, and the library reader used for pages kept in object
 * streams. Refusal cases check that each refusal gives its code and leaves the result unchanged.
 * Measure writes the bytes to one fixed file name, then MeasurePath measures it with a fresh
 * CPdfFileSize and a zero margin, so a name comes only from fitting the size. Further tests cover
 * paths that are no readable file and the texts that GetCodeString gives for each code.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "DrawingFixtures.h"
#include "jobcore/CPdfFileSize.h"
#include "twplatform/TemporaryFile.h"

namespace {

using papersize_test::ObjectStreamPdf;
using papersize_test::OnePagePdf;
using papersize_test::WriteBytes;

class PdfFileSize : public testing::Test {
protected:
    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("papersize-pdf-");

    std::string PathOf(const std::string& name) const { return (folder.path() / name).string(); }

    // Every call overwrites the same file, which lets one test measure several byte strings in
    // turn.
    int Measure(const std::string& bytes, PdfSizeInfo& info) {
        info.path = PathOf("drawing.pdf");
        WriteBytes(info.path, bytes);
        return MeasurePath(info);
    }
    static int MeasurePath(PdfSizeInfo& info) {
        CPdfFileSize reader;
        // With a zero margin, a page just larger than a standard size is given the next larger
        // size.
        return reader.CheckFileSize(info, tmSIZE{0, 0});
    }
};

// Filler that holds none of the scanner's patterns.
std::string Filler(std::size_t bytes) {
    // The line is repeated until at least `bytes` are written, so the result can be up to 17 bytes
    // longer. That overshoot only moves a key further from the scanner's windows.
    std::string filler;
    while (filler.size() < bytes) {
        filler += "0 0 m 595 842 l S\n";
    }
    return filler;
}

// 595.28 x 841.89 pt converts to 210.0 x 297.0 mm.
const std::string kA4Box = "/MediaBox [0 0 595.28 841.89]";

std::string WithoutCrossReference(const std::string& pdf) {
    // This cuts the file at its last "startxref". If there is none, rfind gives npos and the whole
    // PDF is kept.
    return pdf.substr(0, pdf.rfind("startxref"));
}

struct PageCase {
    const char* what;
    std::string bytes;
    int widthMm;
    int heightMm;
    const char* name;
    int direction;
};

class PdfMeasuring : public PdfFileSize, public testing::WithParamInterface<PageCase> {};

TEST_P(PdfMeasuring, MeasuresTheFirstPageBox) {
    const PageCase& c = GetParam();
    PdfSizeInfo info;
    // xResolution is set to 9 first, so the test shows that a successful measure resets it to 0.
    info.xResolution = 9;
    ASSERT_EQ(Measure(c.bytes, info), 0) << c.what;
    EXPECT_EQ(info.widthMm, c.widthMm) << c.what;
    EXPECT_EQ(info.heightMm, c.heightMm) << c.what;
    EXPECT_EQ(info.paperSize, c.name) << c.what;
    EXPECT_EQ(info.direction, c.direction) << c.what;
    EXPECT_EQ(info.xResolution, 0) << "a PDF has no resolution";
    EXPECT_EQ(info.widthPixels, 0);
}

// Points convert at 25.4 / 72 mm: 595 pt is 209.9, which rounds to 210, and 842 pt is 297.0.
// Rotations of ±90 and 270 swap the sides, while 180 and 360 do not. UserUnit 2 doubles the sides
// to 420 x 594, which is A2. A box is measured by the distance between its corners, so the order
// of the corners and the place of the origin do not matter. The key cases place "/Encrypt" more
// than 1 KiB before the end and "/EmbeddedFiles" past the first 10 KiB, where neither is looked
// for. A /Rotate in an object after the page's endobj is not applied.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfMeasuring,
    testing::Values(
        PageCase{"A4 box", OnePagePdf("0 0 595 842"), 210, 297, "A4", 1},
        PageCase{"fractional box", OnePagePdf("0 0 595.28 841.89"), 210, 297, "A4", 1},
        PageCase{"rotate 90", OnePagePdf("0 0 595 842", "/Rotate 90 "), 297, 210, "A4", 2},
        PageCase{"rotate 180 stays portrait", OnePagePdf("0 0 595 842", "/Rotate 180 "), 210, 297, "A4", 1},
        PageCase{"rotate -180 stays portrait", OnePagePdf("0 0 595 842", "/Rotate -180 "), 210, 297, "A4", 1},
        PageCase{"rotate 270", OnePagePdf("0 0 595 842", "/Rotate 270 "), 297, 210, "A4", 2},
        PageCase{"rotate -90", OnePagePdf("0 0 595 842", "/Rotate -90 "), 297, 210, "A4", 2},
        PageCase{"a full turn is no turn", OnePagePdf("0 0 595 842", "/Rotate 360 "), 210, 297, "A4", 1},
        PageCase{"rotation too long to read counts as 0", OnePagePdf("0 0 595 842", "/Rotate 99999999999999999999 "),
                 210, 297, "A4", 1},
        PageCase{"user unit 2 doubles", OnePagePdf("0 0 595 842", "/UserUnit 2.0 "), 420, 594, "A2", 1},
        PageCase{"unreadable user unit is 1", OnePagePdf("0 0 595 842", "/UserUnit /x "), 210, 297, "A4", 1},
        PageCase{"zero user unit is 1", OnePagePdf("0 0 595 842", "/UserUnit 0 "), 210, 297, "A4", 1},
        PageCase{"origin at the centre", OnePagePdf("-297.5 -421 297.5 421"), 210, 297, "A4", 1},
        PageCase{"corners in the other order", OnePagePdf("595 842 0 0"), 210, 297, "A4", 1},
        PageCase{"blanks around the numbers", OnePagePdf("\n 0\t0\r\n595   842 "), 210, 297, "A4", 1},
        PageCase{"unreadable box skipped for the next", OnePagePdf("a b c d") + OnePagePdf("0 0 842 595"), 297, 210,
                 "A4", 2},
        PageCase{"huge box skipped for the next", OnePagePdf("0 0 1e300 842") + OnePagePdf("0 0 842 595"), 297, 210,
                 "A4", 2},
        PageCase{"encrypt earlier than the last KiB is not noticed",
                 "%PDF-1.4\n/Encrypt 5 0 R\n" + Filler(2048) + OnePagePdf().substr(9), 210, 297, "A4", 1},
        PageCase{"embedded files after the first 10 KiB are not noticed",
                 OnePagePdf() + Filler(10240) + "/EmbeddedFiles 5 0 R\n", 210, 297, "A4", 1},
        PageCase{"rotate of a later object does not count",
                 OnePagePdf() + "4 0 obj << /Rotate 90 >>\nendobj\n", 210, 297, "A4", 1},
        // The scanner takes the unit for a number and finds no usable page; the
        // library behind it reads the page as PDF does, where an exponent is no
        // number, and so with a unit of 1.
        PageCase{"huge user unit left to the library", OnePagePdf("0 0 595 842", "/UserUnit 1e300 "), 210, 297, "A4", 1},
        // Page objects in object streams: the scanner sees no page box, the
        // library reads the first page with the same rules.
        PageCase{"object streams: A4", ObjectStreamPdf({kA4Box}), 210, 297, "A4", 1},
        PageCase{"object streams: rotate 90", ObjectStreamPdf({kA4Box + " /Rotate 90"}), 297, 210, "A4", 2},
        PageCase{"object streams: rotate -180", ObjectStreamPdf({kA4Box + " /Rotate -180"}), 210, 297, "A4", 1},
        PageCase{"object streams: rotation as a real", ObjectStreamPdf({kA4Box + " /Rotate 270.0"}), 297, 210, "A4", 2},
        PageCase{"object streams: user unit 2", ObjectStreamPdf({kA4Box + " /UserUnit 2"}), 420, 594, "A2", 1},
        PageCase{"object streams: unusable user unit", ObjectStreamPdf({kA4Box + " /UserUnit -3"}), 210, 297, "A4", 1},
        PageCase{"object streams: box and rotation inherited",
                 ObjectStreamPdf({""}, "/MediaBox [0 0 842 1191] /Rotate 270"), 420, 297, "A3", 2},
        PageCase{"object streams: own box over inherited", ObjectStreamPdf({kA4Box}, "/MediaBox [0 0 842 1191]"), 210,
                 297, "A4", 1},
        PageCase{"object streams: unreadable box skipped for the next page",
                 ObjectStreamPdf({"/MediaBox [0 0 (x) 1]", "/MediaBox [0 0 842 595]"}), 297, 210, "A4", 2}),
    [](const testing::TestParamInfo<PageCase>& info) { return "case" + std::to_string(info.index); });

struct FailureCase {
    const char* what;
    std::string bytes;
    int code;
};

class PdfRefusal : public PdfFileSize, public testing::WithParamInterface<FailureCase> {};

TEST_P(PdfRefusal, GivesItsCodeAndLeavesInfo) {
    // A refusal must leave paperSize as it was, and direction must read -1.
    const FailureCase& c = GetParam();
    PdfSizeInfo info;
    info.paperSize = "before";
    EXPECT_EQ(Measure(c.bytes, info), c.code) << c.what;
    EXPECT_EQ(info.paperSize, "before") << c.what;
    EXPECT_EQ(info.direction, -1) << c.what;
}

// A zero-length file cannot be mapped, so it gets PDF_ERR_MAP rather than PDF_ERR_NOT_PDF. "%PD"
// is refused as not a PDF, while "%PDF" alone passes the signature check and then finds no page. A
// box needs "[", four finite numbers in range, a "]" and a following endobj. Missing any of these,
// overflowing to infinity, or giving NaN leaves no usable page. In the object-stream cases, the
// page tree that loops is a page whose /Kids points back at object 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfRefusal,
    testing::Values(
        FailureCase{"empty file cannot be mapped", "", CPdfFileSize::PDF_ERR_MAP},
        FailureCase{"not a PDF", "GIF89a /MediaBox [0 0 595 842] endobj", CPdfFileSize::PDF_ERR_NOT_PDF},
        FailureCase{"truncated signature", "%PD", CPdfFileSize::PDF_ERR_NOT_PDF},
        FailureCase{"encrypt in the last KiB", OnePagePdf() + "trailer << /Encrypt 6 0 R >>\n",
                    CPdfFileSize::PDF_ERR_ENCRYPTED},
        FailureCase{"embedded files in the first 10 KiB",
                    "%PDF-1.7\n1 0 obj << /Names << /EmbeddedFiles 2 0 R >> >>\nendobj\n" + OnePagePdf().substr(9),
                    CPdfFileSize::PDF_ERR_PACKAGE},
        FailureCase{"only object streams",
                    "%PDF-1.5\n1 0 obj << /Type /ObjStm /N 3 /First 12 /Filter /FlateDecode /Length 9 >>\nstream\n"
                    "x\x9c\xcb\xcd\xd3\nendstream\nendobj\n",
                    CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"signature only", "%PDF", CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"box without bracket", "%PDF-1.4 /MediaBox 5 0 R endobj", CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"box never closed", "%PDF-1.4 /MediaBox [0 0 595 842", CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"box without endobj", "%PDF-1.4 /MediaBox [0 0 595 842] >>", CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"three numbers", OnePagePdf("0 595 842"), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"garbage numbers", OnePagePdf("zero 0 595 842"), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"huge numbers", OnePagePdf("0 0 1e300 1e300"), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"numbers beyond double", OnePagePdf("0 0 1e999 842"), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"infinite numbers", OnePagePdf("-inf 0 inf 842"), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"not a number", OnePagePdf("0 0 nan 842"), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"box cut off at the end", "%PDF-1.4 /MediaBox [0 0 5", CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"object streams: no readable box on any page", ObjectStreamPdf({"/MediaBox [0 0 595]", ""}),
                    CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"object streams: no pages", ObjectStreamPdf({}), CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"object streams: page tree that loops", ObjectStreamPdf({"/Kids [2 0 R] " + kA4Box}),
                    CPdfFileSize::PDF_ERR_NO_PAGE},
        FailureCase{"object streams: embedded files in the catalog",
                    ObjectStreamPdf({kA4Box}, "", "/Names << /EmbeddedFiles << /Names [] >> >>"),
                    CPdfFileSize::PDF_ERR_PACKAGE},
        // Without the cross-reference stream there is no trailer to rebuild from.
        FailureCase{"object streams: cross-reference cut off", WithoutCrossReference(ObjectStreamPdf({kA4Box})),
                    CPdfFileSize::PDF_ERR_NO_PAGE}),
    [](const testing::TestParamInfo<FailureCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(PdfFileSize, RotateFollowedByNothing) {
    // The page's "/Rotate " is the last thing in the file before endobj, and the
    // file ends right after a second one.
    const std::string bytes = "%PDF-1.4\n1 0 obj << /MediaBox [0 0 842 595] /Rotate ";
    PdfSizeInfo info;
    EXPECT_EQ(Measure(bytes + "endobj\n/Rotate ", info), 0);
    EXPECT_EQ(info.direction, 2);
    EXPECT_EQ(Measure(bytes, info), CPdfFileSize::PDF_ERR_NO_PAGE);
}

TEST_F(PdfFileSize, PathsThatAreNoFiles) {
    // A directory and a missing file both give PDF_ERR_OPEN. An empty path gives PDF_ERR_PARAMETER
    // instead.
    std::filesystem::create_directory(PathOf("folder.pdf"));
    for (const std::string& path : {PathOf("folder.pdf"), PathOf("missing.pdf")}) {
        PdfSizeInfo info;
        info.path = path;
        EXPECT_EQ(MeasurePath(info), CPdfFileSize::PDF_ERR_OPEN) << path;
    }
    PdfSizeInfo info;
    EXPECT_EQ(MeasurePath(info), CPdfFileSize::PDF_ERR_PARAMETER) << "no path";
}

TEST_F(PdfFileSize, FileWithoutReadPermission) {
    // Root can open a file with mode 0, so the test would not reach PDF_ERR_OPEN and is skipped.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads files regardless of permissions";
    }
    PdfSizeInfo info;
    info.path = PathOf("locked.pdf");
    WriteBytes(info.path, OnePagePdf());
    ASSERT_EQ(chmod(info.path.c_str(), 0), 0);
    EXPECT_EQ(MeasurePath(info), CPdfFileSize::PDF_ERR_OPEN);
}

TEST(PdfCodeString, TextsOfTheResultCodes) {
    struct Case {
        int code;
        const char* text;
    } const cases[] = {
        {0, "用紙サイズの取得に成功しました"},
        {-1, "用紙サイズの取得に失敗しました"},
        {-2, "用紙サイズの取得に失敗しました"},
        {-3, "用紙サイズの取得に失敗しました"},
        {-4, "ファイルがPDFでないため、変換できません"},
        {-5, "暗号化PDFのため、変換できません"},
        {-6, "パッケージ形式のPDFのため、変換できません"},
        {-7, "PDFにページが1つもないため、変換できません"},
        {1, "用紙サイズの判定に失敗しました"},
        {-8, "未定義なエラーコードです"},
        {2, "未定義なエラーコードです"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPdfFileSize::GetCodeString(c.code), c.text) << c.code;
    }
}

}  // namespace
