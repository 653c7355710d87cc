/*
 * Checks the hex helpers, the dav frame header and message serialisation, and the split between
 * socket exceptions and GfxException. The hex helpers turn a text into hex of its bytes and back,
 * accept either letter case, and degrade quietly on bad input. encodeFrameHeader output is fed
 * back to decodeFrameHeader, which returns an empty optional for a wrong magic or an oversized XML
 * length. The message test serialises a node tree, parses it back, and expects non-XML input to
 * throw.
 */
#include <gtest/gtest.h>

#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "dav/GfxHex.h"

namespace {

TEST(Hex, TextsTravelAsHexOfTheirCp932Bytes) {
    EXPECT_EQ(gfxHexDump("A表"), "41955C");
    EXPECT_EQ(gfxHexRestore("41955C"), "A表");
    EXPECT_EQ(gfxHexRestore("41955c"), "A表");
    EXPECT_EQ(gfxHexDump(""), "");
    EXPECT_EQ(gfxHexRestoreBytes("00FF"), std::string("\0\xFF", 2));
}

// gfxHexRestore is expected to return a shortened or substituted text for bad input rather than
// throw.
TEST(Hex, RestoreNeverFailsOnGarbage) {
    EXPECT_EQ(gfxHexRestore("414"), "A");      // odd length: the half byte is dropped
    EXPECT_EQ(gfxHexRestore("41ZZ42"), "A");   // stops at the first pair that is not hex
    EXPECT_EQ(gfxHexRestore("81"), "\xEF\xBF\xBD");  // a lone lead byte
}

// The header is the magic in bytes 0-3 followed by the two lengths, most significant byte first:
// byte 4 is 0x01, the top byte of xmlLength, and byte 15, the last, is 0x08, the low byte of
// attachmentLength.
TEST(Frame, HeaderRoundTripAndRefusals) {
    const auto bytes = dav::encodeFrameHeader({0x01020304u, 0x0102030405060708ull});
    EXPECT_EQ(std::string(bytes.data(), 4), "TWK1");
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 0x01);
    EXPECT_EQ(static_cast<unsigned char>(bytes[15]), 0x08);
    const auto header = dav::decodeFrameHeader(bytes.data());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->xmlLength, 0x01020304u);
    EXPECT_EQ(header->attachmentLength, 0x0102030405060708ull);

    auto wrongMagic = bytes;
    wrongMagic[0] = 'X';
    EXPECT_FALSE(dav::decodeFrameHeader(wrongMagic.data()).has_value());
    // Encoding accepts a length one past kMaxFrameXmlLength; the size limit is applied when the
    // header is decoded.
    const auto tooLarge = dav::encodeFrameHeader({dav::kMaxFrameXmlLength + 1, 0});
    EXPECT_FALSE(dav::decodeFrameHeader(tooLarge.data()).has_value());
}

TEST(Frame, MessageRoundTrip) {
    auto request = GfxNodeEx::newDocument();
    GfxNode* node = request->spawn("wps")->spawn("request");
    node->setAttr("provider", "BBS");
    node->setAttr("service", "login");
    node->spawn("param-list")->spawn("user")->setAttr("id", "設計");
    const std::string bytes = dav::serializeMessage(*request);
    // rfind from position 0 tests for a prefix, so the output must begin with the Shift_JIS
    // declaration followed directly by <wps>, with no newline between them.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><wps>", 0), 0u);
    auto back = dav::parseMessage(bytes);
    EXPECT_EQ(back->getChild("wps/request/param-list/user")->getAttrOr("id"), "設計");
    EXPECT_THROW(dav::parseMessage("not xml"), GfxException);
}

// A GfxException handler must not catch what GFX_THROW_SOCKET throws. The outer handler then
// checks the errno, the message, a positive line and this file's name recorded at the throw.
TEST(Exceptions, HandlersForOneKindDoNotCatchTheOther) {
    const auto throwSocket = [] { GFX_THROW_SOCKET(10000, "socket"); };
    bool caughtAsSocket = false;
    try {
        try {
            throwSocket();
        } catch (const GfxException&) {
            FAIL() << "GfxException handler caught a GfxSocketException";
        }
    } catch (const GfxSocketException& error) {
        caughtAsSocket = true;
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_STREQ(error.getErrorMessage(), "socket");
        EXPECT_GT(error.getLine(), 0);
        EXPECT_NE(error.getSourceFile().find("HexAndFrameTest"), std::string::npos);
    }
    EXPECT_TRUE(caughtAsSocket);
}

}  // namespace
