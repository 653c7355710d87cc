/*
 * Tests how CFileSize turns a drawing size in millimetres plus a margin into a paper name and a
 * direction, where the cases expect 1 for portrait and 2 for landscape. It also tests the
 * process-wide free-size table that can add named sizes, the half-up rounding of CPaperSize from
 * tenths to millimetres, and the ordered list in CPaperSizeInfo. The FreeSizeTable fixture resets
 * the static table after every test, so no case sees another's records. Classify builds a fresh
 * CFileSize on each call, and the free-size state is shared between all of them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>

#include "jobcore/CFileSize.h"
#include "jobcore/CPaperSize.h"
#include "jobcore/CPaperSizeInfo.h"

namespace {

// This is the name that Initialize takes for the first free-size record. UnknownNamesChangeNothing
// shows that changing the number or the width of the characters makes it a name the table does not
// take.
const std::string kFreeSize1 = "不定形ｻｲｽﾞ1";

// The free-size table is process-wide: every test leaves it as a fresh process has it.
class FreeSizeTable : public testing::Test {
protected:
    void TearDown() override {
        // The table is switched off before the records are rewritten. Names 1 to FREESIZE_ITEMS /
        // 2 then get 297 x 210, which the fixture treats as the state of a fresh process.
        CFileSize::EnableFreeSize(0);
        for (int i = 1; i <= CFileSize::FREESIZE_ITEMS / 2; ++i) {
            CFileSize::Initialize("不定形ｻｲｽﾞ" + std::to_string(i), 297, 210);
        }
    }

    // The record is defined first and then the table is switched on. Without EnableFreeSize(1) the
    // record is ignored, as the second half of FreeSizeIsFoundOnlyByNearMatchAndOnlyWhenSwitchedOn
    // shows.
    static void SetUpFreeSize1(int x, int y) {
        CFileSize::Initialize(kFreeSize1, x, y);
        CFileSize::EnableFreeSize(1);
    }

    struct Result {
        int code;
        std::string name;
        int direction;
    };
    static Result Classify(tmSIZE size, tmSIZE margin) {
        CFileSize classifier;
        // The result starts as -1, "" and -1, so a test can tell which outputs calcPaperSize never
        // wrote.
        Result result{-1, "", -1};
        result.code = classifier.calcPaperSize(size, margin, &result.name, &result.direction);
        return result;
    }
};

struct ClassifyCase {
    const char* what;
    tmSIZE size;
    tmSIZE margin;
    const char* name;
    int direction;
};

// This joins the fixture and the parameters, so each table case also leaves the free-size table
// reset.
class StandardClassification : public FreeSizeTable, public testing::WithParamInterface<ClassifyCase> {};

TEST_P(StandardClassification, GivesNameAndDirection) {
    const ClassifyCase& c = GetParam();
    const Result result = Classify(c.size, c.margin);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.name, c.name);
    EXPECT_EQ(result.direction, c.direction);
}

// The near-match window is the standard size plus or minus the margin, with both ends inclusive.
// With margin 30, A4 accepts 180..240 x 267..327, so 241 x 327 falls through to A3. Square sizes
// count as portrait. In the last case, size plus margin would exceed INT_MAX in int, yet the
// expected result is still A4 landscape.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardClassification,
    testing::Values(ClassifyCase{"A4 portrait exact", {210, 297}, {0, 0}, "A4", 1},
                    ClassifyCase{"A4 landscape exact", {297, 210}, {0, 0}, "A4", 2},
                    ClassifyCase{"too big for A4 without margin fits A3", {220, 300}, {0, 0}, "A3", 1},
                    ClassifyCase{"near A4 within the margin", {220, 300}, {30, 30}, "A4", 1},
                    ClassifyCase{"upper near bounds are inclusive", {240, 327}, {30, 30}, "A4", 1},
                    ClassifyCase{"one past the upper bound fits A3", {241, 327}, {30, 30}, "A3", 1},
                    ClassifyCase{"lower near bounds are inclusive", {180, 267}, {30, 30}, "A4", 1},
                    ClassifyCase{"small drawing fits A4", {100, 150}, {0, 0}, "A4", 1},
                    ClassifyCase{"square is portrait", {500, 500}, {0, 0}, "A1", 1},
                    ClassifyCase{"square A4 width is portrait", {210, 210}, {0, 0}, "A4", 1},
                    ClassifyCase{"A0 landscape exact", {1189, 841}, {0, 0}, "A0", 2},
                    ClassifyCase{"larger than A0 by more than the margin", {1300, 900}, {30, 30}, "不定形", 2},
                    ClassifyCase{"larger than A0 portrait", {900, 1300}, {0, 0}, "不定形", 1},
                    ClassifyCase{"within the margin above A0", {1219, 871}, {30, 30}, "A0", 2},
                    ClassifyCase{"huge margin cannot overflow the bounds", {2147483647, 5}, {2147483647, 2147483647},
                                 "A4", 2}),
    [](const testing::TestParamInfo<ClassifyCase>& info) {
        std::string name = info.param.what;
        // Test names may hold only letters, digits and underscores, so every other byte becomes
        // '_'. The cast to unsigned char keeps std::isalnum defined for the bytes of multibyte
        // text.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST_F(FreeSizeTable, FreeSizeIsFoundOnlyByNearMatchAndOnlyWhenSwitchedOn) {
    SetUpFreeSize1(1000, 600);
    // Record 1 answers in both orientations: 1000 x 600 gives direction 2 and 600 x 1000 gives
    // direction 1. At 1010 x 600 with no margin it is missed and the size fits A0. A margin of
    // {10, 0} brings 1010 back within 1000 + 10.
    EXPECT_EQ(Classify({1000, 600}, {0, 0}).name, kFreeSize1);
    EXPECT_EQ(Classify({1000, 600}, {0, 0}).direction, 2);
    EXPECT_EQ(Classify({600, 1000}, {0, 0}).name, kFreeSize1) << "the portrait record is y x x";
    EXPECT_EQ(Classify({600, 1000}, {0, 0}).direction, 1);
    EXPECT_EQ(Classify({1010, 600}, {0, 0}).name, "A0") << "slightly larger: the fit step gives a standard size";
    EXPECT_EQ(Classify({1010, 600}, {10, 0}).name, kFreeSize1) << "within its margin";

    // Once the table is switched off, the same size as the record falls through to the fit step
    // and gives A0.
    CFileSize::EnableFreeSize(0);
    EXPECT_EQ(CFileSize::IsEnableFreeSize(), 0);
    const Result off = Classify({1000, 600}, {0, 0});
    EXPECT_EQ(off.name, "A0");
    EXPECT_EQ(off.direction, 2);
}

TEST_F(FreeSizeTable, StandardSizesWinOverAnEqualFreeSize) {
    // The free record equals A4 landscape, yet the standard name is expected. This means standard
    // sizes are tried before free sizes.
    SetUpFreeSize1(297, 210);
    EXPECT_EQ(Classify({297, 210}, {0, 0}).name, "A4");
}

TEST_F(FreeSizeTable, UnknownNamesChangeNothing) {
    // Neither name is accepted as a free-size name, so switching the table on finds no record and
    // 1000 x 600 fits A0.
    CFileSize::Initialize("不定形ｻｲｽﾞ99", 1000, 600);
    CFileSize::Initialize("不定形サイズ1", 1000, 600);  // full-width katakana is another name
    CFileSize::EnableFreeSize(1);
    EXPECT_EQ(Classify({1000, 600}, {0, 0}).name, "A0");
}

TEST_F(FreeSizeTable, MissingOutputsGiveOneAndWriteNothing) {
    CFileSize classifier;
    int direction = -1;
    std::string name = "untouched";
    // A null name or a null direction makes calcPaperSize return 1, and the other output keeps its
    // old value.
    EXPECT_EQ(classifier.calcPaperSize({210, 297}, {0, 0}, nullptr, &direction), 1);
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(classifier.calcPaperSize({210, 297}, {0, 0}, &name, nullptr), 1);
    EXPECT_EQ(name, "untouched");
}

TEST_F(FreeSizeTable, GetPaperSizeUsesThirtyMillimetres) {
    CFileSize classifier;
    std::string name;
    int direction = 0;
    // The overload without a margin classifies 220 x 300 as A4, which is the result of a 30, 30
    // margin. An explicit {0, 0} margin gives A3 for the same size.
    ASSERT_EQ(classifier.GetPaperSize({220, 300}, &name, &direction), 0);
    EXPECT_EQ(name, "A4");
    ASSERT_EQ(classifier.GetPaperSize({220, 300}, {0, 0}, &name, &direction), 0);
    EXPECT_EQ(name, "A3");
}

TEST_F(FreeSizeTable, InitializeFreeSizesSwitchesOnOnlyWithDefinitions) {
    // The table is switched on first, so the test shows that an empty CPaperSizeInfo switches it
    // off.
    CFileSize::EnableFreeSize(1);
    CPaperSizeInfo none;
    CFileSize::InitializeFreeSizes(none);
    EXPECT_EQ(CFileSize::IsEnableFreeSize(), 0);

    CPaperSizeInfo one;
    // 9995 rounds half up to 1000 and 6004 rounds to 600, so the record matches 1000 x 600 mm
    // exactly.
    one.Add(CPaperSize(kFreeSize1, 9995, 6004));  // tenths of a millimetre
    CFileSize::InitializeFreeSizes(one);
    EXPECT_EQ(CFileSize::IsEnableFreeSize(), 1);
    EXPECT_EQ(Classify({1000, 600}, {0, 0}).name, kFreeSize1);
}

TEST(PaperSize, TenthsRoundHalfUpToMillimetres) {
    struct Case {
        int tenths;
        int millimetres;
    } const cases[] = {{2104, 210}, {2105, 211}, {2995, 300}, {0, 0}, {4, 0}, {2147483647, 214748365}};
    for (const Case& c : cases) {
        const CPaperSize size("x", c.tenths, c.tenths);
        EXPECT_EQ(size.GetSizeX(), c.millimetres) << c.tenths;
        EXPECT_EQ(size.GetSizeY(), c.millimetres) << c.tenths;
    }
}

TEST(PaperSizeInfo, KeepsOrderAndCopies) {
    CPaperSizeInfo info;
    CPaperSize size("first", 1, 2);
    info.Add(size);
    // Renaming after the first Add leaves entry 0 as "first", which shows that Add keeps its own
    // copy.
    size.SetName("second");
    info.Add(size);
    ASSERT_EQ(info.GetSize(), 2);
    EXPECT_EQ(info.GetAt(0).GetName(), "first");
    EXPECT_EQ(info.GetAt(1).GetName(), "second");
    // GetAt checks both ends of the range: 2 is one past the last index and -1 is negative, and
    // both throw std::out_of_range.
    EXPECT_THROW(info.GetAt(2), std::out_of_range);
    EXPECT_THROW(info.GetAt(-1), std::out_of_range);
    info.RemoveAll();
    EXPECT_EQ(info.GetSize(), 0);
}

}  // namespace
