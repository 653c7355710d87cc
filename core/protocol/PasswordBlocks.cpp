#include "protocol/PasswordBlocks.h"

// The key comes from the cipher's own header, where the library and the server take
// it from too.
#include <algorithm>

#include "dezudozi/DezudoziCipher.h"
#include "protocol/DezudoziLibrary.h"

namespace jobcore_protocol {

namespace {

// The library writes at most this many bytes per block, its terminating NUL included.
constexpr std::size_t kBlockOutputSize = 100;

struct BlockShape {
    std::size_t inputSize;
    const char* functionName;
};

BlockShape shapeOf(PasswordDirection direction) {
    return direction == PasswordDirection::Encode ? BlockShape{8, "PWDEncode"} : BlockShape{16, "PWDDecode"};
}

}  // namespace

std::optional<std::string> transformPasswordBlocks(std::string_view bytes, PasswordDirection direction,
                                                   const std::string& libraryFileName) {
    const auto library = DezudoziLibrary::load(libraryFileName);
    if (!library) return std::nullopt;
    const BlockShape shape = shapeOf(direction);
    const PasswordBlockFunction transformBlock = library->find(shape.functionName);
    if (transformBlock == nullptr) return std::nullopt;

    // Every block's output is appended as it comes, so a block that produces more
    // than the first one did still fits.
    std::string result;
    std::string output(kBlockOutputSize, '\0');
    for (std::size_t offset = 0; offset < bytes.size(); offset += shape.inputSize) {
        const std::string block(bytes.substr(offset, shape.inputSize));
        std::fill(output.begin(), output.end(), '\0');
        const int written = transformBlock(dezudozi::kPasswordKey.data(), block.c_str(), output.data());
        const std::size_t length = written <= 0 ? 0 : std::min<std::size_t>(written, kBlockOutputSize - 1);
        result.append(output.data(), length);
    }
    return result;
}

}  // namespace jobcore_protocol
