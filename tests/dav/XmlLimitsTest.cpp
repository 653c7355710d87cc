// What the reader refuses however the input was made, what the writer never writes,
// and trees of any depth handled without recursion.

#include <gtest/gtest.h>

#include <string>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"

namespace {

std::string repeat(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

std::string nested(std::size_t depth) { return repeat("<a>", depth) + repeat("</a>", depth); }

std::string elementWithAttributes(std::size_t count) {
    std::string text = "<e";
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

// The message of the failure, or "" when the input reads.
std::string readFailure(const std::string& bytes) {
    GfxNode document(GfxNode::kDocument);
    try {
        GfxSax2(document).parse(bytes.data(), bytes.size());
    } catch (const GfxException& error) {
        return error.getErrorMessage();
    }
    return {};
}

struct LimitCase {
    const char* name;
    std::string bytes;
    const char* refusal;  // "" when the input must read
};

class XmlReaderLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(XmlReaderLimits, RefusesWhatNoRealDocumentHoldsAndReadsTheRest) {
    const std::string failure = readFailure(GetParam().bytes);
    if (std::string(GetParam().refusal).empty()) {
        EXPECT_EQ(failure, "");
    } else {
        EXPECT_NE(failure.find(GetParam().refusal), std::string::npos) << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlReaderLimits,
    ::testing::Values(
        LimitCase{"Depth256Reads", nested(256), ""},
        LimitCase{"Depth257Refused", nested(257), "入れ子"},
        // Once freed recursively, this overflowed the stack.
        LimitCase{"Depth300000Refused", nested(300000), "入れ子"},
        LimitCase{"Attributes1024Read", elementWithAttributes(1024), ""},
        LimitCase{"Attributes1025Refused", elementWithAttributes(1025), "属性"},
        // "=" inside values, comments and CDATA names no attribute.
        LimitCase{"EqualsSignsOutsideTagsDoNotCount",
                  "<e v=\"" + repeat("a=b ", 2000) + "\"><!-- " + repeat("x=1 ", 2000) + " --><![CDATA[" +
                      repeat("y=2 ", 2000) + "]]>" + repeat("z=3 ", 2000) + "</e>",
                  ""},
        // 10,001 empty elements in 40 KB: more than 4,096 + 40,000 / 16.
        LimitCase{"TinyElementsOverTheBudgetRefused", "<r>" + repeat("<a/>", 10000) + "</r>", "要素が多すぎます"},
        // An answer of 10,000 short records, as tight as real documents come, reads.
        LimitCase{"ShortRecordsRead", "<wps><answer>" + repeat("<record ObjectID=\"1\"/>", 10000) + "</answer></wps>",
                  ""}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Trees built in memory are not bound by the reader's limits: copying, writing and
// destroying them must not recurse.
std::unique_ptr<GfxNode> chain(int depth) {
    auto root = std::make_unique<GfxNode>(GfxNode::kElement, "a");
    GfxNode* deepest = root.get();
    for (int i = 1; i < depth; ++i) deepest = deepest->spawn("a");
    deepest->setText("x");
    return root;
}

TEST(XmlDeepTree, CopyWriteAndDestroyDeeperThanAnyStackWithoutRecursion) {
    constexpr int kDepth = 300'000;
    auto root = chain(kDepth);
    auto copy = root->duplicate(true);
    EXPECT_EQ(copy->getXml(false).size(), 7u * kDepth + 1);
    copy.reset();
    root.reset();
}

TEST(XmlDeepTree, FormattedOutputGrowsLinearlyWithDepth) {
    constexpr int kDepth = 20'000;
    // Indentation stops growing past a depth; at two spaces a level it would be 800 MB here.
    EXPECT_LT(chain(kDepth)->getXml(true).size(), 300u * kDepth);
}

struct UnwritableCase {
    const char* name;
    std::string raw;
};

class XmlUnwritableCharacters : public ::testing::TestWithParam<UnwritableCase> {};

// A stored value may hold anything; what XML 1.0 cannot carry becomes U+FFFD (one for
// each byte that is not part of a character), so the
// document still reads, in UTF-8 (getXml) and in Shift_JIS (as sent and saved).
TEST_P(XmlUnwritableCharacters, BecomeTheReplacementCharacterAndTheDocumentReads) {
    GfxNode document(GfxNode::kDocument);
    GfxNode* element = document.spawn("e", "t" + GetParam().raw + "t");
    element->setAttr("v", "a" + GetParam().raw + "a");

    const std::string utf8 = document.getXml();
    EXPECT_NE(utf8.find("t\xEF\xBF\xBD"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("a\xEF\xBF\xBD"), std::string::npos) << utf8;
    GfxNode fromUtf8(GfxNode::kDocument);
    ASSERT_NO_THROW(GfxSax2(fromUtf8).parse(utf8.data(), utf8.size()));

    const std::string cp932 = gfxDocumentBytes(document);
    GfxNode fromCp932(GfxNode::kDocument);
    ASSERT_NO_THROW(GfxSax2(fromCp932).parse(cp932.data(), cp932.size())) << cp932;
    EXPECT_EQ(fromCp932.getChild("e")->getText().substr(0, 4), "t\xEF\xBF\xBD");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlUnwritableCharacters,
    ::testing::Values(UnwritableCase{"ControlCharacter", "\x01"}, UnwritableCase{"Escape", "\x1B"},
                      UnwritableCase{"Nul", std::string(1, '\0')}, UnwritableCase{"NotACharacterFFFE", "\xEF\xBF\xBE"},
                      UnwritableCase{"Surrogate", "\xED\xA0\x80"}, UnwritableCase{"OverlongNul", "\xC0\x80"},
                      UnwritableCase{"LoneByte", "\xFF"}, UnwritableCase{"CutSequence", "\xE3\x81"}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

TEST(XmlUnwritableCharacters, WhatXmlCarriesIsWrittenUnchanged) {
    GfxNode document(GfxNode::kDocument);
    const std::string text = "tab\tline\nreturn\r図面\u00A0\U0001F600\x7F";
    document.spawn("e", text)->setAttr("v", text);
    GfxNode back(GfxNode::kDocument);
    const std::string bytes = gfxDocumentBytes(document);
    GfxSax2(back).parse(bytes.data(), bytes.size());
    EXPECT_EQ(back.getChild("e")->getText(), text);
    EXPECT_EQ(back.getChild("e")->getAttrOr("v"), text);
}

}  // namespace
