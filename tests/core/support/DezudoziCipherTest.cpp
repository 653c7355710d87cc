/*
 * Checks the dezudozi password cipher in two ways: through the linked functions encodePassword and
 * decodePassword, which work on whole strings, and decodeBlock, which works on one hex block; and
 * through the shared library loaded with dlopen, whose PWDEncode and PWDDecode each handle one
 * block per call. Encoded text is hex with 16 characters for every 8-byte block of plaintext, and
 * the last block is padded. The library tests require the library's output to match the linked
 * functions exactly.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dezudozi/DezudoziCipher.h"

namespace {

TEST(DezudoziCipherTest, KnownAnswer) {
    // Pinned (and checked against an independent XTEA) so that a change of key, block
    // layout or cipher cannot pass unnoticed: stored and sent passwords depend on it.
    EXPECT_EQ(dezudozi::encodePassword("pass1"), "8E7F2C9D0670D4F4");
    // Decoding the pinned text must give back the original.
    EXPECT_EQ(dezudozi::decodePassword("8E7F2C9D0670D4F4"), "pass1");
}

TEST(DezudoziCipherTest, RoundTripsAnyLength) {
    // The cases sit around the 8-byte block edge. The Japanese string counts its UTF-8 bytes: 15
    // bytes make two blocks and so 32 characters.
    for (const std::string plain : {"a", "pass1", "12345678", "123456789", "パスワード", "p@ss w0rd!~ long enough"}) {
        const std::string encoded = dezudozi::encodePassword(plain);
        // Rounds up to whole blocks: "pass1" is 5 bytes, so (5+7)/8 is 1 block, or 16 characters;
        // "123456789" is 2 blocks, or 32 characters.
        EXPECT_EQ(encoded.size(), (plain.size() + 7) / 8 * 16) << plain;
        EXPECT_EQ(encoded.find_first_not_of("0123456789ABCDEF"), std::string::npos) << encoded;
        EXPECT_EQ(dezudozi::decodePassword(encoded), plain);
    }
    // Empty input produces no block at all and so no padded block.
    EXPECT_EQ(dezudozi::encodePassword(""), "");
}

TEST(DezudoziCipherTest, NineCharactersMakeTwoBlocks) {
    const std::string encoded = dezudozi::encodePassword("abcdefghi");
    ASSERT_EQ(encoded.size(), 32u);
    // Each block is encoded on its own, so the first 16 characters equal the encoding of the first
    // 8 bytes alone.
    EXPECT_EQ(encoded.substr(0, 16), dezudozi::encodePassword("abcdefgh"));
    EXPECT_EQ(encoded.substr(16), dezudozi::encodePassword("i"));
}

TEST(DezudoziCipherTest, DecodingDropsPaddingAndRefusesNonHex) {
    // "i" was padded with seven NULs; none come back.
    EXPECT_EQ(dezudozi::decodePassword(dezudozi::encodePassword("i")), "i");
    // A block of full length that holds non-hex characters decodes to an empty string.
    EXPECT_EQ(dezudozi::decodeBlock(dezudozi::kPasswordKey, "XYZ0000000000000"), "");
    // A block shorter than 16 characters also decodes to an empty string.
    EXPECT_EQ(dezudozi::decodeBlock(dezudozi::kPasswordKey, "ABC"), "");
    const std::string lower = dezudozi::encodePassword("Secret");
    std::string lowered;
    for (char c : lower) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lowercase hex decodes the same as the uppercase that encodePassword produces.
    EXPECT_EQ(dezudozi::decodePassword(lowered), "Secret");
}

// The shared library as jobcore uses it: looked up by name, one block per call.
class DezudoziLibraryTest : public ::testing::Test {
protected:
    using BlockFunction = int (*)(const unsigned char*, const char*, char*);
    // Deleter for m_library, so dlclose runs when the fixture is destroyed.
    struct Closer {
        void operator()(void* handle) const { ::dlclose(handle); }
    };

    void SetUp() override {
        // RTLD_NOW resolves all symbols at load time. A failing ASSERT in SetUp stops the test
        // before any call is made through a null pointer.
        m_library.reset(::dlopen(DEZUDOZI_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL));
        ASSERT_NE(m_library, nullptr) << ::dlerror();
        m_encode = reinterpret_cast<BlockFunction>(::dlsym(m_library.get(), "PWDEncode"));
        m_decode = reinterpret_cast<BlockFunction>(::dlsym(m_library.get(), "PWDDecode"));
        ASSERT_NE(m_encode, nullptr);
        ASSERT_NE(m_decode, nullptr);
    }

    std::unique_ptr<void, Closer> m_library;
    BlockFunction m_encode = nullptr;
    BlockFunction m_decode = nullptr;
};

TEST_F(DezudoziLibraryTest, BlocksMatchTheLinkedCipher) {
    // The buffer is filled with 0x7F first, so any byte the call does not write, including a
    // missing terminator, shows in the result.
    std::string output(100, '\x7F');
    // The return value counts the characters written: 16 for one encoded block here, and 5 for the
    // decoded "pass1" below.
    ASSERT_EQ(m_encode(dezudozi::kPasswordKey.data(), "pass1", output.data()), 16);
    // Reads only up to the terminator that PWDEncode wrote.
    const std::string encoded = output.c_str();
    EXPECT_EQ(encoded, dezudozi::encodePassword("pass1"));

    std::string decoded(100, '\x7F');
    ASSERT_EQ(m_decode(dezudozi::kPasswordKey.data(), encoded.c_str(), decoded.data()), 5);
    EXPECT_STREQ(decoded.c_str(), "pass1");
}

TEST_F(DezudoziLibraryTest, BadBlocksWriteNothing) {
    std::string output(100, '\x7F');
    // A non-hex block returns 0 and still writes a terminator at the start of the buffer.
    EXPECT_EQ(m_decode(dezudozi::kPasswordKey.data(), "not hex at all!!", output.data()), 0);
    EXPECT_STREQ(output.c_str(), "");
    // A block that is too short also returns 0.
    EXPECT_EQ(m_decode(dezudozi::kPasswordKey.data(), "0123", output.data()), 0);
}

}  // namespace
