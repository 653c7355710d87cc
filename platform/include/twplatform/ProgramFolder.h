#pragma once
#include <filesystem>

namespace twplatform {

// The folder that holds the running program (resolved from /proc/self/exe).
// Empty when the kernel cannot tell.
std::filesystem::path programFolder();

}  // namespace twplatform
