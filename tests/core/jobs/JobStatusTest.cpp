// How detail and header states read as status names, and the marks of the lists.

#include <gtest/gtest.h>

#include "jobs/JobStatus.h"

namespace {

using jobcore_jobs::DetailStatusText;
using jobcore_jobs::HeaderStatusText;
using jobcore_jobs::StatusMark;

// Each case pairs a detail code with the name DetailStatusText is expected to give. Codes outside
// the listed ones fall back to the same name as -1. That covers 99, an empty code and the
// non-numeric 3a.
TEST(JobStatus, DetailCodesReadAsStatusNames) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"-1", "エラー"},   {"1", "未出力"},   {"2", "未出力"},   {"6", "未出力"},   {"10", "未出力"},
        {"4", "出図中"},    {"5", "出図中"},   {"9", "出図中"},   {"11", "出図中"},  {"3", "出図済み"},
        {"12", "受領済み"}, {"7", "停止"},     {"8", "停止"},     {"99", "エラー"},  {"", "エラー"},
        {"3a", "エラー"}};
    // Streaming the code labels a failure with the case that broke, because all cases run inside
    // one test.
    for (const auto& [code, name] : cases) EXPECT_EQ(DetailStatusText(code), name) << code;
}

struct HeaderCase {
    const char* orderStatus;
    const char* serverStatus;
    std::vector<std::string> details;
    const char* expected;
};

// The fields are the header's order status, its server status and its detail codes. Any order
// status other than -1 or empty decides alone, though with 1 the server status still tells 4 from
// 2. Otherwise the details decide: a cancelled 8 is passed over unless every detail is 8, and no
// details at all read as unprinted.
TEST(JobStatus, HeadersReadTheirOrderStatusOrWhileItIsUnsetTheirDetails) {
    const std::vector<HeaderCase> cases = {
        {"3", "1", {"6"}, "受領済み"},  // set by a receipt: the details are not asked
        {"2", "1", {}, "出図済み"},
        {"1", "4", {}, "出図中"},
        {"1", "2", {}, "未出力"},
        {"4", "1", {}, "停止"},
        {"-1", "1", {"12", "12"}, "受領済み"},
        {"-1", "1", {"12", "3"}, "出図済み"},
        {"-1", "1", {"3", "6"}, "出図中"},
        {"-1", "1", {"6", "10"}, "未出力"},
        {"-1", "1", {"3", "-1"}, "エラー"},
        {"-1", "1", {"7", "3"}, "停止"},
        {"-1", "1", {"8", "12"}, "受領済み"},  // a cancelled detail is not waited for
        {"-1", "1", {"8", "8"}, "停止"},
        {"-1", "1", {}, "未出力"},
        {"", "", {"3"}, "出図済み"},
    };
    for (const HeaderCase& c : cases) {
        EXPECT_EQ(HeaderStatusText(c.orderStatus, c.serverStatus, c.details), c.expected)
            << c.orderStatus << "/" << c.serverStatus << " with " << c.details.size() << " details";
    }
}

// Only two names expect the first mark and one expects the second. Every other name, the empty one
// included, expects the third.
TEST(JobStatus, MarksOfTheLists) {
    EXPECT_STREQ(StatusMark("受領済み"), "○");
    EXPECT_STREQ(StatusMark("出図済み"), "○");
    EXPECT_STREQ(StatusMark("エラー"), "×");
    for (const char* other : {"未出力", "出図中", "停止", ""}) EXPECT_STREQ(StatusMark(other), "－") << other;
}

}  // namespace
