#pragma once
// Walks a folder (and, when asked, its sub-folders) for regular files, never
// leaving the search folder configured around it:
//   - folders are read one at a time from a list of pending paths, so depth costs
//     memory, not open descriptors;
//   - the kind of an entry comes from the folder listing where the file system
//     gives it (no stat per file);
//   - a symbolic link counts only when what it resolves to lies inside the search
//     folder; one that leads out, dangles or loops is skipped;
//   - a folder is read at most once (by device and inode), so links that point
//     back up cannot make the walk go round;
//   - a time limit ends the walk.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarnwickd::search {

class FolderWalk {
public:
    enum class Outcome { Finished, Stopped, TimedOut };

    // Both canonical (absolute, no links); start is root or inside it.
    FolderWalk(std::filesystem::path root, std::filesystem::path start, bool subFolders,
               std::chrono::steady_clock::time_point deadline);

    // Calls visit(folder, name) for each regular file ("folder/name" is its path);
    // visit returns false to stop the walk.
    Outcome run(const std::function<bool(const std::string& folder, std::string_view name)>& visit);

    // Links skipped because they led out of the search folder, dangled or looped.
    std::size_t skippedLinks() const noexcept { return m_skippedLinks; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_start;
    bool m_subFolders;
    std::chrono::steady_clock::time_point m_deadline;
    std::size_t m_skippedLinks = 0;
};

}  // namespace tarnwickd::search
