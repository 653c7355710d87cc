/*
 * Finds the running executable's folder through /proc/self/exe, giving an empty path when the link
 * cannot be read.
 */
#include "twplatform/ProgramFolder.h"

#include <system_error>

namespace twplatform {

std::filesystem::path programFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path();
}

}  // namespace twplatform
