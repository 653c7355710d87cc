/*
 * Runs the GfxSax2 reader, the gfxDocumentBytes and gfxWriteXmlFile writers and the dav CP932
 * conversions against one another. Documents are either written into a TempDir and read with
 * parseFile, or held as bytes and read with parse through parseBytes. Most tests write what was
 * read, or read what was written, and compare the two. The bad-input cases also check that a
 * failed parse adds nothing to the root it was given, and the file cases check that a failed write
 * leaves no file behind. The encoding tests pin the byte offset cp932ToUtf8 reports and what the
 * lenient and question-mark forms put in place of bad bytes.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"

namespace {

// 出図 and 表 in CP932; 表's second byte is 0x5C, the code of a backslash.
const std::string kShutsuzu = "\x8F\x6F\x90\x7D";
// That 0x5C second byte is why 表 appears throughout: any step that scanned CP932 one byte at a
// time as ASCII would see a backslash inside it.
const std::string kHyou = "\x95\x5C";

// A GfxException from parse reaches the calling test unhandled, so this helper is used only for
// inputs that must read.
std::unique_ptr<GfxNodeEx> parseBytes(const std::string& bytes) {
    auto document = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
    GfxSax2(*document).parse(bytes.data(), bytes.size());
    return document;
}

TEST(XmlReadWrite, ShiftJisFileReadsAndWritesBackTheSameContent) {
    TempDir dir;
    // The original has no final newline. The writer adds one, which is why the expected output
    // below is original + "\n".
    const std::string original = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                 "<Plot kind=\"" + kShutsuzu + "\">\n"
                                 "  <Name>" + kHyou + " A&amp;B</Name>\n"
                                 "  <Empty/>\n"
                                 "</Plot>";
    const std::string path = dir.write("in.xml", original);

    auto document = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
    GfxSax2(*document).parseFile(path);
    EXPECT_EQ(document->getChild("Plot")->getAttrOr("kind"), "出図");
    EXPECT_EQ(document->getChild("Plot/Name")->getText(), "表 A&B");
    // The indentation between Plot's children is not kept as Plot's text. The byte-for-byte
    // equality below shows that the writer's own indentation puts the same layout back.
    EXPECT_EQ(document->getChild("Plot")->getText(), "");
    // The declaration is kept as child 0 of the document, so writing it out again keeps
    // encoding="Shift_JIS".
    ASSERT_EQ(document->getChild(0)->getType(), GfxNode::kDeclaration);
    EXPECT_EQ(document->getChild(0)->getAttrOr("encoding"), "Shift_JIS");

    const std::string copy = dir.file("out.xml");
    gfxWriteXmlFile(*document, copy);
    EXPECT_EQ(TempDir::read(copy), original + "\n");
}

TEST(XmlReadWrite, UnmappableCharacterSurvivesAsReference) {
    GfxNode document(GfxNode::kDocument);
    document.spawn("e", "snow \u2603")->setAttr("a", "\U0001F600");
    const std::string bytes = gfxDocumentBytes(document);
    // U+2603 (9731) and U+1F600 (128512) have no CP932 form. They are written as decimal character
    // references, in text and in attribute values alike, and the reader turns them back into the
    // same UTF-8.
    EXPECT_NE(bytes.find("snow &#9731;"), std::string::npos);
    EXPECT_NE(bytes.find("a=\"&#128512;\""), std::string::npos);

    auto back = parseBytes(bytes);
    EXPECT_EQ(back->getChild("e")->getText(), "snow \u2603");
    EXPECT_EQ(back->getChild("e")->getAttrOr("a"), "\U0001F600");

    // In a name a reference would not be XML: such a document is refused, not mangled.
    GfxNode unwritable(GfxNode::kDocument);
    // U+025D has no CP932 form either, but a name cannot hold a reference, so the writer throws.
    // Japanese names that CP932 can hold still write.
    unwritable.spawn("p\u025D");
    EXPECT_THROW(gfxDocumentBytes(unwritable), GfxException);
    GfxNode japaneseName(GfxNode::kDocument);
    japaneseName.spawn("図面")->setAttr("番号", "1");
    EXPECT_NO_THROW(gfxDocumentBytes(japaneseName));
}

TEST(XmlReadWrite, AttributeReferencesAndLineBreaksRoundTrip) {
    GfxNode document(GfxNode::kDocument);
    // The value ends in the literal text "&amp;", which must be escaped once more on writing and
    // come back unchanged, like the quotes, brackets, newline and tab.
    document.spawn("e")->setAttr("v", "a&b \"q\" <x>\nline\ttab &amp;");
    auto back = parseBytes(gfxDocumentBytes(document));
    EXPECT_EQ(back->getChild("e")->getAttrOr("v"), "a&b \"q\" <x>\nline\ttab &amp;");
}

TEST(XmlReadWrite, Utf8WithoutDeclaration) {
    // With no declaration the bytes are read as UTF-8.
    auto document = parseBytes("<a x=\"出図\">表</a>");
    EXPECT_EQ(document->getChildSize(), 1);
    EXPECT_EQ(document->getChild("a")->getText(), "表");
}

// One input that must be refused, with a fragment its message must contain: a line number such as
// "3 行目", or the refusal's keyword.
struct BadInput {
    const char* name;
    std::string bytes;
    const char* expectedInMessage;
};

class XmlBadInput : public ::testing::TestWithParam<BadInput> {};

// `depth` elements, each inside the one before, closed properly.
std::string NestedElements(int depth) {
    // DeeplyNested asks for 257 levels, one more than the reader accepts.
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
}

TEST_P(XmlBadInput, FailsWithAClearMessageAndLeavesTheRootAlone) {
    GfxNode root(GfxNode::kDocument);
    // The root already holds <kept/> before the parse. The check at the end shows that a parse
    // failing partway leaves it with only that child.
    root.spawn("kept");
    try {
        GfxSax2(root).parse(GetParam().bytes.data(), GetParam().bytes.size());
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        // Every refusal below carries this same errno, whatever its cause.
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_NE(std::string(error.getErrorMessage()).find(GetParam().expectedInMessage), std::string::npos)
            << error.getErrorMessage();
    }
    EXPECT_EQ(root.getXml(), "<kept/>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlBadInput,
    ::testing::Values(
        BadInput{"InvalidCp932OnLine3", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a>\n\x81\x20</a>", "3 行目"},
        BadInput{"Truncated", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a><b>", "行目"},
        BadInput{"MismatchedTags", "<a>\n<b></a>", "2 行目"},
        BadInput{"Empty", "", "行目"},
        BadInput{"NotXml", "server=host\nport=1", "1 行目"},
        BadInput{"Doctype", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", "DOCTYPE"},
        BadInput{"InvalidUtf8", "<a>\xFF\xFE</a>", "1 行目"},
        BadInput{"DeeplyNested", NestedElements(257), "入れ子"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(XmlReadWrite, UnreadableFileAndFolderFail) {
    TempDir dir;
    GfxNode root(GfxNode::kDocument);
    EXPECT_THROW(GfxSax2(root).parseFile(dir.file("missing.xml")), GfxException);
    // A folder given as the file to read fails the same way as a missing file.
    EXPECT_THROW(GfxSax2(root).parseFile(dir.path().string()), GfxException);
}

TEST(XmlReadWrite, WritingIntoAMissingFolderFailsAndKeepsNothingBehind) {
    TempDir dir;
    GfxNode document(GfxNode::kDocument);
    document.spawn("a");
    EXPECT_THROW(gfxWriteXmlFile(document, dir.file("no/such/folder/x.xml")), GfxException);
    // A folder in the way of the file: the write fails and the folder stays.
    std::filesystem::create_directory(dir.file("taken"));
    EXPECT_THROW(gfxWriteXmlFile(document, dir.file("taken")), GfxException);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    // After both failed writes the only entry left is the "taken" folder, so neither write left a
    // partial or temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(XmlReadWrite, EncodingConversions) {
    EXPECT_EQ(dav::utf8ToCp932("出図表"), kShutsuzu + kHyou);
    EXPECT_EQ(dav::utf8ToCp932("a\u2603b", dav::Unmappable::QuestionMark), "a?b");
    // On failure cptoUtf8 returns no value and sets offset to the first bad byte. In "ab\x81" the
    // lead byte at index 2 has nothing after it. The lenient form turns the bad lead byte into
    // U+FFFD and keeps the space that follows it.
    std::size_t offset = 0;
    EXPECT_FALSE(dav::cp932ToUtf8("ab\x81", &offset).has_value());
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(dav::cp932ToUtf8Lenient("a\x81\x20"), "a\xEF\xBF\xBD ");
}

// ASCII runs are copied without the converter; these texts put ASCII next to, and
// inside, double-byte characters: 出図表 ends in an ASCII backslash byte, and runs
// longer than eight bytes meet multibyte text on either side.
TEST(XmlReadWrite, MixedTextsRoundTripThroughCp932) {
    const std::string longAscii = "SELECT * FROM t_header WHERE HeaderID = ";
    const std::string texts[] = {"出図表",
                                 "表\\表",
                                 longAscii + "'出図表' AND ソ = 1",
                                 "ｱｲｳ" + longAscii + "ｴ",
                                 "a",
                                 "",
                                 longAscii + longAscii + "表"};
    // Each text must come back the same through both the strict and the lenient decoder. The empty
    // text checks that nothing turns into nothing.
    for (const std::string& utf8 : texts) {
        const std::string cp932 = dav::utf8ToCp932(utf8);
        EXPECT_EQ(dav::cp932ToUtf8(cp932), utf8) << utf8;
        EXPECT_EQ(dav::cp932ToUtf8Lenient(cp932), utf8) << utf8;
    }
    // A long ASCII run must stop exactly where 表 begins, and 表's 0x5C byte must be kept as it is.
    EXPECT_EQ(dav::utf8ToCp932(longAscii + "表"), longAscii + kHyou);
}

TEST(XmlReadWrite, BadCp932IsFoundWhereItIs) {
    // 16 bytes, so the offsets are easy to count: a bad byte right after the run is at 16, and at
    // 18 when the two bytes of 表 come before it.
    const std::string longAscii = "0123456789abcdef";
    struct Case {
        std::string bytes;
        std::size_t offset;
        std::string lenient;
    } const cases[] = {
        {longAscii + "\x81", 16, longAscii + "\xEF\xBF\xBD"},                    // lead byte at the end
        {longAscii + kHyou + "\x81\x20" + "x", 18, longAscii + "表\xEF\xBF\xBD x"},  // lead byte before a space
        {kHyou + longAscii + "\xFD" + kHyou, 18, ""},                               // a byte CP932 leaves unused
    };
    for (const Case& c : cases) {
        std::size_t offset = 0;
        EXPECT_FALSE(dav::cp932ToUtf8(c.bytes, &offset).has_value()) << c.offset;
        EXPECT_EQ(offset, c.offset);
        // The third case has no lenient expectation, so only its offset is checked.
        if (!c.lenient.empty()) {
            EXPECT_EQ(dav::cp932ToUtf8Lenient(c.bytes), c.lenient);
        }
    }
    // A UTF-8 sequence cut after two bytes becomes two question marks, one for each byte, and the
    // ASCII runs on either side are left untouched.
    EXPECT_EQ(dav::utf8ToCp932(longAscii + "\xE3\x81" + longAscii, dav::Unmappable::QuestionMark),
              longAscii + "??" + longAscii);
}

}  // namespace
