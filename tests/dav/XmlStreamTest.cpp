/*
 * Checks GfxXmlStreamWriter against the whole-tree writer, and checks the dav wide-text and strict
 * UTF-8 helpers. The stream is driven by hand. startElement opens an element without its children,
 * writeElement writes a whole subtree, endElement closes the last started element, and finish
 * closes whatever is still open. The bytes this produces must equal what gfxWriteXmlFile writes
 * for the same tree. Failures must name the path the writer was given, and the encoding cases pin
 * the replacement characters and the offset of the first bad byte.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxXmlFile.h"
#include "dav/GfxXmlStream.h"

namespace {

// A document with an empty started element, nested children, texts that need escaping
// and a character CP932 cannot hold.
std::unique_ptr<GfxNodeEx> sampleDocument() {
    auto document = GfxNodeEx::newDocument();
    GfxNode* plot = document->spawn("Plot");
    // The attribute needs &, quotes and CP932 text, and each FileName needs < and > escaped and
    // U+2603 turned into a reference, so both writers must escape in exactly the same way.
    plot->setAttr("Kind", "図面 & \"控え\"");
    GfxNode* list = plot->spawn("DrawingList");
    list->setAttr("MaxSerialNo", 2);
    for (int i = 0; i < 2; ++i) {
        GfxNode* drawing = list->spawn("Drawing");
        drawing->spawn("FileName", "a<" + std::to_string(i) + ">\u2603.tif");
        drawing->spawn("LayoutItems");
    }
    plot->spawn("PlotControl");
    return document;
}

// Opens the path write-only, created, truncated and readable only by its owner, and closes it when
// the object goes out of scope. A failed open leaves -1, and get() passes that on unchecked.
class FileDescriptor {
public:
    explicit FileDescriptor(const std::string& path) : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // With copying deleted, no two objects can close the same descriptor.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

TEST(XmlStream, WritesTheBytesOfTheWholeTreeWriter) {
    TempDir dir;
    auto document = sampleDocument();
    gfxWriteXmlFile(*document, dir.file("tree.xml"));

    const GfxNode& plot = *document->getChild("Plot");
    {
        FileDescriptor fd(dir.file("stream.xml"));
        GfxXmlStreamWriter out(fd.get(), dir.file("stream.xml"));
        out.startElement(plot);
        out.startElement(*plot.getChild("DrawingList"));
        for (int i = 0; i < plot.getChild("DrawingList")->getChildSize(); ++i) {
            out.writeElement(*plot.getChild("DrawingList")->getChild(i));
        }
        out.endElement();
        out.startElement(*plot.getChild("PlotControl"));  // ends up empty: written as <PlotControl/>
        out.finish();
    }
    EXPECT_EQ(TempDir::read(dir.file("stream.xml")), TempDir::read(dir.file("tree.xml")));
}

TEST(XmlStream, FailuresNameThePath) {
    TempDir dir;
    const std::string path = dir.file("plan.xml");
    GfxNode element(GfxNode::kElement, "\u2603");  // no CP932 form
    // With descriptor -1, writeElement still throws, because the element's name has no CP932 form.
    GfxXmlStreamWriter unnamed(-1, path);
    EXPECT_THROW(unnamed.writeElement(element), GfxException);

    GfxXmlStreamWriter closed(-1, path);
    try {
        // finish on a -1 descriptor must fail, and its message must contain path.
        closed.finish();
        FAIL() << "writing to a closed descriptor succeeded";
    } catch (const GfxException& e) {
        EXPECT_NE(std::string(e.getErrorMessage()).find(path), std::string::npos) << e.getErrorMessage();
    }
}

TEST(XmlStream, WideTextConversions) {
    EXPECT_EQ(dav::utf8ToWide("出図a"), L"出図a");
    EXPECT_EQ(dav::wideToUtf8(L"出図a"), "出図a");
    // Bad input becomes U+FFFD in both directions: a stray 0xFF byte, or a wchar_t value past
    // U+10FFFF.
    EXPECT_EQ(dav::utf8ToWide("a\xFF"), L"a\uFFFD");
    EXPECT_EQ(dav::wideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\uFFFD");
}

TEST(XmlStream, StrictUtf8Check) {
    struct Case {
        std::string text;
        bool valid;
        std::size_t offset;
    };
    const Case cases[] = {
        {"", true, 0},
        {"a出図\U0001F600", true, 0},
        {"ab\xC0\xAF", false, 2},          // overlong "/"
        {"a\xED\xA0\x80", false, 1},      // surrogate
        {"\xF4\x90\x80\x80", false, 0},  // past U+10FFFF
        {"\xE5\x87", false, 0},            // cut short
        {"a\x80", false, 1},                // stray continuation byte
    };
    // offset is where the bad sequence starts. For example it is 2 for the overlong pair after
    // "ab", and 1 for the surrogate after "a".
    for (const Case& c : cases) {
        std::size_t offset = 0;
        EXPECT_EQ(dav::isValidUtf8(c.text, &offset), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(offset, c.offset) << c.text;
        }
    }
}

}  // namespace
