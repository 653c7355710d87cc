/*
 * Enciphers passwords block by block with XTEA and writes each block as hexadecimal, and reverses
 * that. encodeBlock and decodeBlock carry the single-block work: they pack 8 bytes into two
 * big-endian 32-bit words, run 32 rounds under the 12-byte key widened to four words, and convert
 * to or from hex. encodePassword and decodePassword cut a whole text into blocks and join the
 * results, always under kPasswordKey. Nothing is shared between calls except the constant key.
 */
#include "dezudozi/DezudoziCipher.h"

#include <cstdint>
#include <optional>

namespace dezudozi {

const std::array<unsigned char, 12> kPasswordKey = {'T', 'a', 'r', 'n', 'w', 'i',
                                                    'c', 'k', '-', 'P', 'W', 'D'};

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr unsigned kRounds = 32;
constexpr char kHexDigits[] = "0123456789ABCDEF";

using XteaKey = std::array<std::uint32_t, 4>;

// The bytes {0x01, 0x02, 0x03, 0x04} give 0x01020304; writeBigEndian32 uses the same order, so a
// decoded block comes back byte for byte.
std::uint32_t readBigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void writeBigEndian32(std::uint32_t value, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(value >> 24);
    bytes[1] = static_cast<unsigned char>(value >> 16);
    bytes[2] = static_cast<unsigned char>(value >> 8);
    bytes[3] = static_cast<unsigned char>(value);
}

// The 12-byte key zero-extended to the 16 bytes XTEA takes.
XteaKey expandKey(const std::array<unsigned char, 12>& key) {
    // The zero initialisation leaves bytes 12 to 15 at zero, so the fourth key word is always 0.
    std::array<unsigned char, 16> wide{};
    for (std::size_t i = 0; i < key.size(); ++i) wide[i] = key[i];
    return {readBigEndian32(&wide[0]), readBigEndian32(&wide[4]), readBigEndian32(&wide[8]),
            readBigEndian32(&wide[12])};
}

void encipher(std::uint32_t& v0, std::uint32_t& v1, const XteaKey& k) {
    std::uint32_t sum = 0;
    for (unsigned i = 0; i < kRounds; ++i) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
        sum += kDelta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
}

void decipher(std::uint32_t& v0, std::uint32_t& v1, const XteaKey& k) {
    // sum starts at kDelta * 32 (wrapping modulo 2^32), the value encipher reaches after its last
    // round. The rounds then run backwards, v1 before v0, which undoes encipher exactly.
    std::uint32_t sum = kDelta * kRounds;
    for (unsigned i = 0; i < kRounds; ++i) {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
        sum -= kDelta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
    }
}

// Lower-case digits are accepted as well, although encodeBlock only writes upper-case ones.
std::optional<unsigned> hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

}  // namespace

std::string encodeBlock(const std::array<unsigned char, 12>& key, std::string_view block) {
    std::array<unsigned char, kPlainBlockSize> bytes{};
    // A short block leaves the rest at zero: "ab" becomes 'a', 'b' and six NULs.
    for (std::size_t i = 0; i < bytes.size() && i < block.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(block[i]);
    }
    std::uint32_t v0 = readBigEndian32(&bytes[0]);
    std::uint32_t v1 = readBigEndian32(&bytes[4]);
    encipher(v0, v1, expandKey(key));
    writeBigEndian32(v0, &bytes[0]);
    writeBigEndian32(v1, &bytes[4]);

    std::string hex;
    hex.reserve(kEncodedBlockSize);
    // The high nibble comes first, so byte 0x3C is written as "3C".
    for (unsigned char byte : bytes) {
        hex.push_back(kHexDigits[byte >> 4]);
        hex.push_back(kHexDigits[byte & 0x0F]);
    }
    return hex;
}

std::string decodeBlock(const std::array<unsigned char, 12>& key, std::string_view block) {
    // This check comes before the loop reads block[2 * i + 1], which must stay inside the 16
    // characters.
    if (block.size() != kEncodedBlockSize) return {};
    std::array<unsigned char, kPlainBlockSize> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto high = hexValue(block[2 * i]);
        const auto low = hexValue(block[2 * i + 1]);
        if (!high || !low) return {};
        bytes[i] = static_cast<unsigned char>((*high << 4) | *low);
    }
    std::uint32_t v0 = readBigEndian32(&bytes[0]);
    std::uint32_t v1 = readBigEndian32(&bytes[4]);
    decipher(v0, v1, expandKey(key));
    writeBigEndian32(v0, &bytes[0]);
    writeBigEndian32(v1, &bytes[4]);

    // All trailing NULs are removed, the padding together with any NULs that ended the text
    // itself.
    std::string plain(bytes.begin(), bytes.end());
    while (!plain.empty() && plain.back() == '\0') plain.pop_back();
    return plain;
}

std::string encodePassword(std::string_view plain) {
    std::string encoded;
    // The reserve rounds up to whole blocks: 10 bytes make 2 blocks, so 32 characters.
    encoded.reserve((plain.size() + kPlainBlockSize - 1) / kPlainBlockSize * kEncodedBlockSize);
    for (std::size_t offset = 0; offset < plain.size(); offset += kPlainBlockSize) {
        encoded += encodeBlock(kPasswordKey, plain.substr(offset, kPlainBlockSize));
    }
    return encoded;
}

std::string decodePassword(std::string_view encoded) {
    std::string plain;
    // A final piece shorter than 16 characters, or any non-hex block, adds nothing. The blocks
    // around it are still decoded and joined.
    for (std::size_t offset = 0; offset < encoded.size(); offset += kEncodedBlockSize) {
        plain += decodeBlock(kPasswordKey, encoded.substr(offset, kEncodedBlockSize));
    }
    return plain;
}

}  // namespace dezudozi
