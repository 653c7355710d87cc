/*
 * Table-driven checks of the CCodeFilter text filters, the DIzizUtil ampersand and version
 * helpers, and the DIzizStatus mapping between order-status pairs, indices and names. Each
 * parameterised row pairs one input with the result expected from several functions, so a single
 * row checks them against each other. The integer suite also captures message boxes through a
 * fixture member and counts the boxes each rejection raises. The version test points the registry
 * environment variable at an INI file written in a temporary folder, then rewrites that file
 * between lookups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestEnvironment.h"
#include "jobcore/CCodeFilter.h"
#include "jobcore/DIzizStatus.h"
#include "jobcore/DIzizUtil.h"
#include "twplatform/TemporaryFile.h"

namespace {

// One input text with the expected results of validate and of validate_PatternName, where 1 means
// accepted and 0 rejected.
struct FilterCase {
    std::string text;
    int validate;
    int patternName;
};

class CodeFilterValidateTest : public ::testing::TestWithParam<FilterCase> {};

// Among these rows the two validators differ only on "A:B": validate accepts the colon and
// validate_PatternName refuses it.
TEST_P(CodeFilterValidateTest, AcceptsAndRejects) {
    EXPECT_EQ(CCodeFilter::validate(GetParam().text), GetParam().validate) << GetParam().text;
    EXPECT_EQ(CCodeFilter::validate_PatternName(GetParam().text), GetParam().patternName) << GetParam().text;
}

// The empty text, multi-byte texts and a bare ampersand pass; angle brackets, quotes, a tab, DEL
// and the escaped forms &lt; and &gt; all fail both checks.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodeFilterValidateTest,
    ::testing::Values(FilterCase{"", 1, 1}, FilterCase{"図面A-01", 1, 1},
                      FilterCase{"表ソ能", 1, 1}, FilterCase{"a&b", 1, 1}, FilterCase{"A:B", 1, 0},
                      FilterCase{"a<b", 0, 0}, FilterCase{"a>b", 0, 0}, FilterCase{"it's", 0, 0},
                      FilterCase{"say \"hi\"", 0, 0}, FilterCase{"図面\"", 0, 0}, FilterCase{"tab\there", 0, 0},
                      FilterCase{"del\x7F", 0, 0}, FilterCase{"a&lt;b", 0, 0}, FilterCase{"a&gt;b", 0, 0}));

// Per these rows, an underscore or katakana fails validate_isalnum, and validate_cmd refuses a
// text that starts with '-' or '/' but accepts a later hyphen; both accept the empty text.
TEST(CodeFilterTest, AlphanumericAndCommandChecks) {
    EXPECT_EQ(CCodeFilter::validate_isalnum(""), 1);
    EXPECT_EQ(CCodeFilter::validate_isalnum("User01"), 1);
    EXPECT_EQ(CCodeFilter::validate_isalnum("user_01"), 0);
    EXPECT_EQ(CCodeFilter::validate_isalnum("ユーザ"), 0);
    EXPECT_EQ(CCodeFilter::validate_cmd(""), 1);
    EXPECT_EQ(CCodeFilter::validate_cmd("plan-1"), 1);
    EXPECT_EQ(CCodeFilter::validate_cmd("-S"), 0);
    EXPECT_EQ(CCodeFilter::validate_cmd("/S"), 0);
}

// Expected results of intcheck2, which checks the exact decimal form, and of intcheck with the
// range 1 to 99.
struct IntCase {
    std::string text;
    int exact;
    int inOneTo99;
};

// m_capture is declared first, so it is constructed before m_boxes binds to its text list; each
// test gets a fresh capture.
class CodeFilterIntTest : public ::testing::TestWithParam<IntCase> {
protected:
    tarnwick_test::MessageBoxCapture m_capture;
    const std::vector<std::string>& m_boxes = m_capture.texts();
};

// The rows expect intcheck2 to accept only a text that is exactly an int's decimal rendering, so
// "01", "+7" and " 7" fail while "-7" passes; intcheck adds the range and shows one box on any
// rejection.
TEST_P(CodeFilterIntTest, DecimalRenderingAndRange) {
    EXPECT_EQ(CCodeFilter::intcheck2(GetParam().text), GetParam().exact) << GetParam().text;
    EXPECT_EQ(CCodeFilter::intcheck(GetParam().text, 1, 99), GetParam().inOneTo99) << GetParam().text;
    if (GetParam().inOneTo99 == 1) {
        EXPECT_TRUE(m_boxes.empty());
    } else {
        // ASSERT stops the test here, so m_boxes[0] is never read from an empty list.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "1 から 99 までの整数を半角数値で入力してください。");
    }
}

// "99999999999" is too large for an int, so both checks reject it; "-7" is a valid rendering but
// outside 1..99.
INSTANTIATE_TEST_SUITE_P(Texts, CodeFilterIntTest,
                         ::testing::Values(IntCase{"1", 1, 1}, IntCase{"99", 1, 1}, IntCase{"0", 1, 0},
                                           IntCase{"100", 1, 0}, IntCase{"01", 0, 0}, IntCase{"", 0, 0},
                                           IntCase{"-7", 1, 0}, IntCase{"+7", 0, 0}, IntCase{"7a", 0, 0},
                                           IntCase{" 7", 0, 0}, IntCase{"99999999999", 0, 0}));

// A result of 1 means the byte offset is not a character start. Offsets 1 and 2 inside the
// three-byte character give 1, and so does any offset past the end (4 here, 1 for the empty text).
// The end offset itself, 3 here, counts as a boundary.
TEST(CodeFilterTest, CharacterBoundaries) {
    const std::string one = "図";  // one character of three bytes
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString(one, 0), 0);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString(one, 1), 1);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString(one, 2), 1);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString(one, 3), 0);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString(one, 4), 1);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString("", 0), 0);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString("", 1), 1);
    EXPECT_EQ(CCodeFilter::IsMiddleMultiByteString("a図", 1), 0);
}

// ASCII letters, digits and the space widen, and a half-width kana followed by its voiced mark
// becomes one full-width character; each 'a' grows to three bytes, so 2000 bytes in give 6000 out.
TEST(CodeFilterTest, Han2ZenMapsHalfWidthForms) {
    EXPECT_EQ(CCodeFilter::han2zen("A1 ｶﾞ"), "Ａ１　ガ");
    EXPECT_EQ(CCodeFilter::han2zen(std::string(2000, 'a')).size(), 6000u);  // no length cut
}

// ReplaceStr escapes every '&'. ReplaceAMPStr undoes one level in place and returns the same
// string object, so "&amp;amp;" becomes "&amp;" while the cut-off "&am" is left alone.
TEST(DIzizUtilTest, AmpersandsBothWays) {
    EXPECT_EQ(DIzizUtil::ReplaceStr("A&B&&"), "A&amp;B&amp;&amp;");
    std::string text = "A&amp;amp;B &amp; C&am";
    EXPECT_EQ(&DIzizUtil::ReplaceAMPStr(text), &text);
    EXPECT_EQ(text, "A&amp;B & C&am");
    std::string plain = "図面&amp;";
    EXPECT_EQ(DIzizUtil::ReplaceAMPStr(plain), "図面&");
}

// GetVersion overwrites out on every call, with an empty text for an unknown name, so "stale"
// never survives a lookup.
TEST(DIzizUtilTest, VersionsComeFromTheRegistryStore) {
    auto folder = twplatform::TemporaryFolder::create("registry-test-");
    const auto registry = folder.path() / "registry.ini";
    tarnwick_test::ScopedEnvironment environment("TARNWICK_REGISTRY", registry.string());
    tarnwick_test::writeFile(registry,
                             "[SOFTWARE\\VORAN\\QUILLON\\TarnwickClient]\nversion=3.2.1\n"
                             "[SOFTWARE\\VORAN\\QUILLON\\TarnwickServer]\nversion=9.0\n");
    std::string out = "stale";
    DIzizUtil::GetVersion("client", out);
    EXPECT_EQ(out, "3.2.1");
    DIzizUtil::GetVersion("server", out);
    EXPECT_EQ(out, "9.0");
    DIzizUtil::GetVersion("agent", out);
    EXPECT_EQ(out, "");

    // With the server section removed, the next lookup must return empty, so the file has to be
    // read again for each lookup.
    tarnwick_test::writeFile(registry, "[SOFTWARE\\VORAN\\QUILLON\\TarnwickClient]\n");
    DIzizUtil::GetVersion("server", out);
    EXPECT_EQ(out, "");
}

// An order status and a sub status, with the index and name expected for that pair.
struct PairCase {
    int order;
    int sub;
    int index;
    std::string name;
};

class DIzizStatusPairTest : public ::testing::TestWithParam<PairCase> {};

// getOrderStatus must return the order that was passed in, even when the pair falls outside the
// table.
TEST_P(DIzizStatusPairTest, PairsMapToNames) {
    const DIzizStatus status(GetParam().order, GetParam().sub);
    EXPECT_EQ(status.getStatusIndex(), GetParam().index);
    EXPECT_EQ(status.getStatusStr(), GetParam().name);
    EXPECT_EQ(status.getOrderStatus(), GetParam().order);
}

// Order 1 depends on its sub status: 1 and 3 give index 0, 4 gives index 1, and 0 or 5 fall to the
// error entry at index 2. Order 3 with sub status 9 still maps to index 4, and the unknown order 7
// gives index 2.
INSTANTIATE_TEST_SUITE_P(Pairs, DIzizStatusPairTest,
                         ::testing::Values(PairCase{1, 1, 0, "未出力"}, PairCase{1, 3, 0, "未出力"},
                                           PairCase{1, 4, 1, "出図中"}, PairCase{-1, 0, 2, "エラー"},
                                           PairCase{2, 0, 3, "出図済み"}, PairCase{3, 9, 4, "受領済み"},
                                           PairCase{4, 0, 5, "停止"},
                                           // outside the table: the error entry
                                           PairCase{1, 5, 2, "エラー"}, PairCase{1, 0, 2, "エラー"},
                                           PairCase{7, 1, 2, "エラー"}));

// The index and name constructors fill in the other two values. Index 3 gives order 2, and indices
// 6 and -3 and an unknown name all land on the error entry at kErrorIndex.
TEST(DIzizStatusTest, IndexAndNameGiveTheOrderStatus) {
    EXPECT_EQ(DIzizStatus(3).getOrderStatus(), 2);
    EXPECT_EQ(DIzizStatus(1).getStatusStr(), "出図中");
    EXPECT_EQ(DIzizStatus(6).getStatusStr(), "エラー");
    EXPECT_EQ(DIzizStatus(-3).getStatusStr(), "エラー");
    EXPECT_EQ(DIzizStatus(std::string_view("受領済み")).getOrderStatus(), 3);
    EXPECT_EQ(DIzizStatus(std::string_view("停止")).getStatusIndex(), 5);
    const DIzizStatus unknown(std::string_view("不明"));
    EXPECT_EQ(unknown.getStatusIndex(), DIzizStatus::kErrorIndex);
    EXPECT_EQ(unknown.getStatusStr(), "エラー");
}

}  // namespace
