#pragma once
// How this shared library names itself: in the module field of the system
// log's records, and the version it was built as.

#include <string_view>

namespace jobcore_support {

// The file the library is built as on this platform.
inline constexpr std::string_view kModuleName = "libjobcore.so";

// The version the build was made as; empty when the build did not say.
std::string_view BuildVersion();

}  // namespace jobcore_support
