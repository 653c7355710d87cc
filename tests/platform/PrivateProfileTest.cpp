/*
 * Checks PrivateProfile, which reads INI-style text. parse builds a profile from text, and value
 * returns an optional: nullopt means the section or key is absent, while an empty string is a key
 * present with no value. load on a file that does not exist gives an empty profile.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "twplatform/PrivateProfile.h"

namespace {

using twplatform::PrivateProfile;

struct LookupCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Lets gtest name each case by its name field.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class PrivateProfileLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(PrivateProfileLookup, ReadsAsWindowsDoes) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(PrivateProfile::parse(c.text).value(c.section, c.key), c.expected);
}

// Section and key names ignore case, and blanks are trimmed. The first of two equal keys wins.
// Only a leading ';' makes a comment, and quotes, '=' and ';' inside a value stay as written. Keys
// before any section are dropped, and a BOM and CR bytes are skipped.
INSTANTIATE_TEST_SUITE_P(
    Rules, PrivateProfileLookup,
    testing::Values(
        LookupCase{"Plain", "[S]\nK=v\n", "S", "K", "v"},
        LookupCase{"MissingSection", "[S]\nK=v\n", "T", "K", std::nullopt},
        LookupCase{"MissingKey", "[S]\nK=v\n", "S", "L", std::nullopt},
        LookupCase{"EmptyIsNotMissing", "[S]\nK=\n", "S", "K", ""},
        LookupCase{"NamesIgnoreCase", "[system]\nlogsize=3\n", "SYSTEM", "LogSize", "3"},
        LookupCase{"BlanksTrimmed", "  [ S ]  \n  K  =  a b  \n", "S", "K", "a b"},
        LookupCase{"FirstKeyWins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
        LookupCase{"CommentLineSkipped", "[S]\n;K=1\nK=2\n", "S", "K", "2"},
        LookupCase{"SemicolonInsideValueKept", "[S]\nK=a ;b\n", "S", "K", "a ;b"},
        LookupCase{"CarriageReturnsDropped", "[S]\r\nK=v\r\n", "S", "K", "v"},
        LookupCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
        LookupCase{"EqualsInsideValueKept", "[S]\nArg=-a=b\n", "S", "Arg", "-a=b"},
        LookupCase{"QuotesKept", "[S]\nK=\"x y\"\n", "S", "K", "\"x y\""},
        LookupCase{"KeysBeforeAnySectionIgnored", "K=v\n[S]\n", "S", "K", std::nullopt},
        LookupCase{"LastLineWithoutLineFeed", "[S]\nK=v", "S", "K", "v"},
        LookupCase{"BackslashesInSectionName", "[A\\B\\C]\nK=v\n", "a\\b\\c", "K", "v"},
        LookupCase{"JapaneseValue", "[S]\nComment=夜間の一括登録\n", "S", "Comment",
                   "夜間の一括登録"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// A file that cannot be opened gives an empty profile, not an exception.
TEST(PrivateProfile, MissingFileReadsAsEmpty) {
    const PrivateProfile profile = PrivateProfile::load("/nonexistent/folder/file.ini");
    EXPECT_FALSE(profile.hasSection("S"));
    EXPECT_EQ(profile.value("S", "K"), std::nullopt);
}

}  // namespace
