#pragma once
// The password block cipher. Passwords are not stored or sent as typed: they are cut
// into 8-byte blocks, each block is enciphered with XTEA under a fixed key and written
// as 16 upper-case hexadecimal characters. This hides a password from a casual look at
// a file or a packet; it is not protection (the key ships with every client).

#include <array>
#include <string>
#include <string_view>

namespace dezudozi {

// The key every client passes with each block (12 bytes, zero-extended to XTEA's 16).
extern const std::array<unsigned char, 12> kPasswordKey;

inline constexpr std::size_t kPlainBlockSize = 8;
inline constexpr std::size_t kEncodedBlockSize = 16;

// One block: up to 8 bytes of text (NUL-padded) -> 16 upper-case hex characters.
// Bytes after the 8th are ignored.
std::string encodeBlock(const std::array<unsigned char, 12>& key, std::string_view block);

// The inverse for one 16-character block, trailing NULs dropped. Empty when the block
// is not exactly 16 hexadecimal characters.
std::string decodeBlock(const std::array<unsigned char, 12>& key, std::string_view block);

// A whole text with kPasswordKey: every 8 bytes become one 16-character block.
std::string encodePassword(std::string_view plain);
// The inverse. A trailing part shorter than a block, or a block that is not hex,
// decodes to nothing.
std::string decodePassword(std::string_view encoded);

}  // namespace dezudozi
