#pragma once
// Cutting a text into blocks and passing each through the password library.

#include <optional>
#include <string>
#include <string_view>

namespace jobcore_protocol {

enum class PasswordDirection { Encode, Decode };

// The concatenated output of every block (8 bytes per block to encode, 16 to
// decode); nullopt when the library or its function cannot be found. The library is
// loaded for this call only.
std::optional<std::string> transformPasswordBlocks(std::string_view bytes, PasswordDirection direction,
                                                   const std::string& libraryFileName);

}  // namespace jobcore_protocol
