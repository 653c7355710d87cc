#pragma once
// Writing a filed drawing where a client asks (OutPath), confined to the work folder:
//   1. the path is read with "\" as a separator; a relative one is taken from the
//      work folder, an absolute one must lie inside it; any ".." is refused;
//   2. a path that ends in a separator or names an existing folder receives the
//      file under its filed name;
//   3. missing folders are made; the folder that receives the file must still be
//      inside the work folder once symbolic links are resolved;
//   4. the copy is written beside its place under a temporary name and renamed
//      over it, so a reader never sees half a file and a symbolic link at the
//      place is replaced, not followed.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace tarnwickd::docstore {

struct WrittenFile {
    std::filesystem::path path;  // absolute
    std::uintmax_t bytes = 0;
};

// The written file, or the reason it was not written (for people).
std::variant<WrittenFile, std::string> writeIntoWorkFolder(const std::filesystem::path& workFolder,
                                                           std::string_view outPath, std::string_view fileName,
                                                           const std::filesystem::path& source);

}  // namespace tarnwickd::docstore
