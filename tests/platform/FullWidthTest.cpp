/*
 * Checks toFullWidth. ASCII and half-width katakana become full-width forms, and a voiced or
 * semi-voiced mark joins the kana before it when they combine (ｶﾞ to ガ); otherwise it stands alone
 * (ｸﾟ to ク゜). Text that is already full width passes through unchanged.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "twplatform/FullWidth.h"

namespace {

TEST(FullWidth, MapsHalfWidthFormsAsTheJapaneseLocaleDid) {
    struct Case {
        const char* input;
        const char* expected;
    } const cases[] = {
        {"", ""},
        {"ABC xyz 09", "ＡＢＣ　ｘｙｚ　０９"},
        {"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "！＂＃＄％＆＇（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝～"},
        {"ｱｲｳｴｵ ｶﾞｷﾞ ﾊﾟﾋﾟ ｳﾞ", "アイウエオ　ガギ　パピ　ヴ"},
        {"｡｢｣､･ｰ", "。「」、・ー"},
        {"ｸﾟ ﾞ", "ク゜　゛"},
        {"図面ＡＢＣあいう", "図面ＡＢＣあいう"},
    };
    for (const auto& c : cases) EXPECT_EQ(twplatform::toFullWidth(c.input), c.expected) << c.input;
}

TEST(FullWidth, InvalidBytesBecomeReplacementCharacters) {
    // 0xFF cannot start a UTF-8 character, so it comes out as U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(twplatform::toFullWidth("A\xFF"), "Ａ\xEF\xBF\xBD");
}

TEST(FullWidth, SafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(4);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own slot, so any wrong result comes from toFullWidth itself.
        threads.emplace_back([&results, i] {
            for (int n = 0; n < 50; ++n) results[i] = twplatform::toFullWidth("ﾃｽﾄ 123");
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, "テスト　１２３");
}

}  // namespace
