/*
 * Tests CTiffFileSize, which reads the first image of a TIFF, turns its pixels and resolution into
 * millimetres and names a paper size and direction. Each test writes its files into the fixture's
 * temporary folder, either as images through WriteTiff or as hand-made bytes through RawTiffBytes.
 * It then measures them with margin 0 unless the margin is what is being tested. A successful
 * measure returns 0 and fills the record, and every failure returns 1 and must leave the record as
 * it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "DrawingFixtures.h"
#include "jobcore/CTiffFileSize.h"
#include "twplatform/TemporaryFile.h"

namespace {

using papersize_test::RawTiffBytes;
using papersize_test::RawTiffEntries;
using papersize_test::TiffImage;
using papersize_test::WriteBytes;
using papersize_test::WriteTiff;

class TiffFileSize : public testing::Test {
protected:
    // Each test object gets its own folder, so files that different tests write under the same
    // name never meet.
    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("papersize-tiff-");

    std::string PathOf(const std::string& name) const { return (folder.path() / name).string(); }

    // Measures with margin 0 as the system's callers do.
    int Measure(const std::string& path, TiffSizeInfo& info) {
        // The reader takes its input path from the record, so the path is set before the call; the
        // failure tests also check that it is still there afterwards.
        info.path = path;
        CTiffFileSize reader;
        return reader.CheckFileSize(info, tmSIZE{0, 0});
    }
};

// Expected results for one image, where millimetres are pixels divided by resolution: 4678 px at
// 400 dpi is 4678 / 400 × 25.4 = 297.0 mm, and 6622 px is 420.5 mm, which is expected as 420.
struct MeasureCase {
    const char* what;
    TiffImage image;
    int widthMm;
    int heightMm;
    const char* name;
    int direction;
    int xResolution;
    int yResolution;
};

class TiffMeasuring : public TiffFileSize, public testing::WithParamInterface<MeasureCase> {};

TEST_P(TiffMeasuring, MeasuresTheFirstImage) {
    const MeasureCase& c = GetParam();
    const std::string path = PathOf("drawing.tif");
    WriteTiff(path, {c.image});
    TiffSizeInfo info;
    ASSERT_EQ(Measure(path, info), 0);
    EXPECT_EQ(info.widthMm, c.widthMm);
    EXPECT_EQ(info.heightMm, c.heightMm);
    EXPECT_EQ(info.paperSize, c.name);
    EXPECT_EQ(info.direction, c.direction);
    EXPECT_EQ(info.xResolution, c.xResolution);
    EXPECT_EQ(info.yResolution, c.yResolution);
    EXPECT_EQ(info.widthPixels, static_cast<int>(c.image.width));
    EXPECT_EQ(info.heightPixels, static_cast<int>(c.image.height));
}

constexpr std::uint16_t kInch = 2;
constexpr std::uint16_t kCentimetre = 3;

// At 157.48 px/cm, 4678 px is 29.7 cm, the same 297 mm, while the resolution is reported as 157.
// The landscape case is 14000 / 400 × 25.4 = 889 by 635 mm, which the table expects as A0 with
// direction 2, whereas every taller image expects direction 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TiffMeasuring,
    testing::Values(
        MeasureCase{"A3 at 400 dpi", {4678, 6622, 400.0F, 400.0F, kInch}, 297, 420, "A3", 1, 400, 400},
        MeasureCase{"A3 in centimetre units", {4678, 6622, 157.48F, 157.48F, kCentimetre}, 297, 420, "A3", 1, 157, 157},
        MeasureCase{"no resolution tags means 400 dpi", {4678, 6622, {}, {}, {}}, 297, 420, "A3", 1, 400, 400},
        MeasureCase{"zero resolution is taken as missing", {4678, 6622, 0.0F, 0.0F, kInch}, 297, 420, "A3", 1, 400, 400},
        MeasureCase{"unknown unit is inch", {4678, 6622, 400.0F, 400.0F, 1}, 297, 420, "A3", 1, 400, 400},
        MeasureCase{"different x and y resolution", {2339, 6622, 200.0F, 400.0F, kInch}, 297, 420, "A3", 1, 200, 400},
        MeasureCase{"large landscape fits A0", {14000, 10000, 400.0F, 400.0F, kInch}, 889, 635, "A0", 2, 400, 400}),
    [](const testing::TestParamInfo<MeasureCase>& info) { return "case" + std::to_string(info.index); });

// The second image would be 889 × 635 mm, which is A0. The A4 result shows that only the first
// image, 3307 × 4677 px at 400 dpi or 210 × 297 mm, is measured.
TEST_F(TiffFileSize, OnlyTheFirstImageCounts) {
    const std::string path = PathOf("two-pages.tif");
    WriteTiff(path, {{3307, 4677, 400.0F, 400.0F, kInch}, {14000, 10000, 400.0F, 400.0F, kInch}});
    TiffSizeInfo info;
    ASSERT_EQ(Measure(path, info), 0);
    EXPECT_EQ(info.paperSize, "A4");
    EXPECT_EQ(info.direction, 1);
}

// 3465 × 4724 px at 400 dpi is 220 × 300 mm, a little over A4. A 30 mm margin lets it count as A4,
// while margin 0 moves it up to A3. The same record is reused, so the second call must overwrite
// paperSize.
TEST_F(TiffFileSize, MarginOfTheCallerIsUsed) {
    const std::string path = PathOf("a4-plus.tif");
    WriteTiff(path, {{3465, 4724, 400.0F, 400.0F, kInch}});  // 220 x 300 mm
    TiffSizeInfo info;
    info.path = path;
    CTiffFileSize reader;
    ASSERT_EQ(reader.CheckFileSize(info, tmSIZE{30, 30}), 0);
    EXPECT_EQ(info.paperSize, "A4");
    ASSERT_EQ(reader.CheckFileSize(info, tmSIZE{0, 0}), 0);
    EXPECT_EQ(info.paperSize, "A3");
}

// Every failure gives 1 and leaves the caller's record as it was.
class TiffFailure : public TiffFileSize {
protected:
    // Puts values in two fields that no measure would produce, so that any partial write on
    // failure shows up.
    void ExpectFailureLeavesInfo(const std::string& path) {
        TiffSizeInfo info;
        info.paperSize = "before";
        info.widthMm = 7;
        EXPECT_EQ(Measure(path, info), 1) << path;
        EXPECT_EQ(info.paperSize, "before");
        EXPECT_EQ(info.widthMm, 7);
        EXPECT_EQ(info.path, path);
    }
};

// A PDF header, a file of zero bytes, the first 20 bytes of a valid file, a directory and a path
// that does not exist must all fail in the same way.
TEST_F(TiffFailure, UnreadableInputs) {
    WriteBytes(PathOf("not-a-tiff.tif"), "%PDF-1.4 this is no TIFF\n");
    WriteBytes(PathOf("empty.tif"), "");
    const std::string whole = RawTiffBytes({});
    WriteBytes(PathOf("truncated.tif"), whole.substr(0, 20));
    std::filesystem::create_directory(PathOf("folder.tif"));

    for (const char* name : {"not-a-tiff.tif", "empty.tif", "truncated.tif", "folder.tif", "missing.tif"}) {
        ExpectFailureLeavesInfo(PathOf(name));
    }
}

TEST_F(TiffFailure, FileWithoutReadPermission) {
    // Permission bits do not stop root, so the file would still be readable and the test would
    // prove nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads files regardless of permissions";
    }
    const std::string path = PathOf("locked.tif");
    WriteTiff(path, {{100, 100, 400.0F, 400.0F, kInch}});
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ExpectFailureLeavesInfo(path);
}

TEST_F(TiffFailure, SizeBeyondWholeMillimetres) {
    const std::string path = PathOf("tiny-resolution.tif");
    // 100 px at 1e-6 dpi is 1e8 inches, or 2.54e9 mm, which is above the int maximum of about
    // 2.147e9, so the size cannot be stored and the measure must fail.
    WriteTiff(path, {{100, 100, 1e-6F, 1e-6F, kInch}});  // 2.5 million kilometres wide
    ExpectFailureLeavesInfo(path);
}

// Going by the case labels, the entries hold the width, the height and the x and y resolutions as
// numerator/denominator pairs, and a zero denominator must fall back to 400 dpi. 0xFFFFFFFF px at
// 400 dpi is about 2.73e8 mm and still fits an int; at 1 dpi it is about 1.09e11 mm and must fail.
TEST_F(TiffFileSize, HandMadeDirectoriesNeverCrash) {
    struct Case {
        const char* what;
        RawTiffEntries entries;
        int result;
        const char* name;
    } const cases[] = {
        {"valid hand-made file", {4678, 6622, 400, 1, 400, 1}, 0, "A3"},
        {"resolution 0/0 is taken as missing", {4678, 6622, 0, 0, 0, 0}, 0, "A3"},
        {"resolution n/0 is taken as missing", {4678, 6622, 400, 0, 400, 0}, 0, "A3"},
        {"largest dimensions at 400 dpi", {0xFFFFFFFFU, 0xFFFFFFFFU, 400, 1, 400, 1}, 0, "不定形"},
        {"largest dimensions at 1 dpi", {0xFFFFFFFFU, 0xFFFFFFFFU, 1, 1, 1, 1}, 1, ""},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("raw.tif");
        WriteBytes(path, RawTiffBytes(c.entries));
        TiffSizeInfo info;
        EXPECT_EQ(Measure(path, info), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(info.paperSize, c.name) << c.what;
        }
    }
}

// The overload without a margin gives A4 where an explicit zero margin gives A3, so it must apply
// a nonzero margin of its own. calcPaperSize with a null name pointer returns 1.
TEST_F(TiffFileSize, ClassifiesAGivenSizeWithoutAFile) {
    CTiffFileSize reader;
    std::string name;
    int direction = 0;
    ASSERT_EQ(reader.GetPaperSize(tmSIZE{220, 300}, tmSIZE{0, 0}, &name, &direction), 0);
    EXPECT_EQ(name, "A3");
    ASSERT_EQ(reader.GetPaperSize(tmSIZE{220, 300}, &name, &direction), 0);
    EXPECT_EQ(name, "A4");
    EXPECT_EQ(reader.calcPaperSize(tmSIZE{220, 300}, tmSIZE{0, 0}, nullptr, &direction), 1);
}

}  // namespace
