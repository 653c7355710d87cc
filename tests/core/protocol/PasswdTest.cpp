// CPasswd through the real libDezudozi.so beside the program, and the block loop
// against libraries that are missing or lack the function.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "dezudozi/DezudoziCipher.h"
#include "jobcore/CPasswd.h"
#include "protocol/PasswordBlocks.h"

namespace {

using jobcore_protocol::PasswordDirection;
using jobcore_protocol::transformPasswordBlocks;

// True while libDezudozi.so appears in this process's memory maps. Used to check that CPasswd
// releases the library after each call.
bool dezudoziIsLoaded() {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return text.find("libDezudozi.so") != std::string::npos;
}

TEST(Passwd, NineCharactersMakeTwoBlocksAndTheCallersPointerEndsAtTheNul) {
    const char* const password = "123456789";
    const char* cursor = password;
    const CPasswdText encoded = CPasswd::encode(cursor);
    ASSERT_TRUE(encoded);
    // Nine bytes fill two blocks, so the encoded text is two encoded block sizes long and matches
    // the library's own encoding.
    EXPECT_EQ(std::strlen(encoded.get()), 2 * dezudozi::kEncodedBlockSize);
    EXPECT_EQ(encoded.get(), dezudozi::encodePassword("123456789"));
    // encode advances the caller's pointer past the whole input, to its terminating NUL.
    EXPECT_EQ(cursor, password + 9);
    EXPECT_EQ(*cursor, '\0');
    EXPECT_FALSE(dezudoziIsLoaded()) << "the library must be released before the call returns";
}

TEST(Passwd, DecodeTurnsEncodedTextBack) {
    // Covers a short ASCII password, one of exactly eight characters, and a Japanese one.
    for (const char* password : {"pass1", "12345678", "パスワード１"}) {
        const char* cursor = password;
        const CPasswdText encoded = CPasswd::encode(cursor);
        ASSERT_TRUE(encoded) << password;
        const char* encodedCursor = encoded.get();
        const CPasswdText decoded = CPasswd::decode(encodedCursor);
        ASSERT_TRUE(decoded) << password;
        EXPECT_STREQ(decoded.get(), password);
        // decode likewise moves its cursor to the end of the encoded text.
        EXPECT_EQ(*encodedCursor, '\0');
    }
}

TEST(Passwd, JapaneseIsEncodedAsItsShiftJisBytes) {
    // "パス" is four bytes in Shift_JIS (one block), six in UTF-8.
    const char* cursor = "パス";
    const CPasswdText encoded = CPasswd::encode(cursor);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(std::strlen(encoded.get()), dezudozi::kEncodedBlockSize);
    EXPECT_EQ(encoded.get(), dezudozi::encodePassword("\x83\x70\x83\x58"));
}

// For empty input both calls return the caller's own pointer and leave the cursor unmoved.
TEST(Passwd, EmptyTextComesBackAsTheSamePointer) {
    const char* const empty = "";
    const char* cursor = empty;
    EXPECT_EQ(CPasswd::encode(cursor).get(), empty);
    EXPECT_EQ(CPasswd::decode(cursor).get(), empty);
    EXPECT_EQ(cursor, empty);
}

TEST(PasswordBlocks, MissingLibraryOrFunctionGivesNothing) {
    // A library name that cannot be loaded gives nullopt.
    EXPECT_EQ(transformPasswordBlocks("pass1", PasswordDirection::Encode, "libTarnwickNoSuchCipher.so"), std::nullopt);
    // A library that loads but exports neither function.
    EXPECT_EQ(transformPasswordBlocks("pass1", PasswordDirection::Encode, "libm.so.6"), std::nullopt);
    // The decode direction also gives nullopt when the library lacks the function.
    EXPECT_EQ(transformPasswordBlocks("0123456789ABCDEF", PasswordDirection::Decode, "libm.so.6"), std::nullopt);
}

TEST(PasswordBlocks, EmptyInputMakesNoBlocks) {
    // Empty input gives an empty string rather than nullopt: no blocks are produced, but the call
    // still succeeds.
    EXPECT_EQ(transformPasswordBlocks("", PasswordDirection::Encode, "libDezudozi.so"), std::string());
}

}  // namespace
