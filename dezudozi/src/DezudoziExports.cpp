// The C entry points of libDezudozi.so, looked up by name at each call:
//
//   int PWDEncode(const unsigned char* key, const char* block, char* output);
//   int PWDDecode(const unsigned char* key, const char* block, char* output);
//
// key is 12 bytes; block is one NUL-terminated block (at most 8 bytes of text to
// encode, 16 hex characters to decode); output has room for kOutputBufferSize bytes
// and receives a NUL-terminated text. Both return the number of characters written.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "dezudozi/DezudoziCipher.h"

namespace {

constexpr std::size_t kOutputBufferSize = 100;

std::array<unsigned char, 12> copyKey(const unsigned char* key) {
    std::array<unsigned char, 12> copy{};
    if (key != nullptr) std::copy_n(key, copy.size(), copy.begin());
    return copy;
}

int writeOutput(const std::string& text, char* output) {
    if (output == nullptr) return 0;
    const std::size_t length = std::min(text.size(), kOutputBufferSize - 1);
    std::memcpy(output, text.data(), length);
    output[length] = '\0';
    return static_cast<int>(length);
}

std::string_view boundedBlock(const char* block, std::size_t limit) {
    if (block == nullptr) return {};
    return {block, strnlen(block, limit)};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int PWDEncode(const unsigned char* key,
                                                                const char* block, char* output) {
    return writeOutput(
        dezudozi::encodeBlock(copyKey(key), boundedBlock(block, dezudozi::kPlainBlockSize)), output);
}

extern "C" __attribute__((visibility("default"))) int PWDDecode(const unsigned char* key,
                                                                const char* block, char* output) {
    return writeOutput(
        dezudozi::decodeBlock(copyKey(key), boundedBlock(block, dezudozi::kEncodedBlockSize)),
        output);
}
