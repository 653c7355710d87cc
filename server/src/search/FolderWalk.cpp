/*
 * Walks folders depth-first from an explicit stack of paths. run pops a folder, lists it with
 * opendir/readdir, hands each regular file to the visitor and pushes sub-folders when m_subFolders
 * is set. A set of (device, inode) pairs lets each folder be entered at most once. The deadline is
 * checked only every 1024 entries. Symbolic links are resolved with fs::canonical and kept only
 * when the target lies under the root string.
 */
#include "search/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tarnwickd::search {

namespace fs = std::filesystem;

namespace {

// The deadline can therefore be overrun by the work of up to 1023 entries.
constexpr unsigned kEntriesBetweenClockChecks = 1024;

// With this deleter the unique_ptr closes the listing on every exit, including the early TimedOut
// and Stopped returns.
struct DirClose {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

using FolderId = std::pair<dev_t, ino_t>;

// Compares whole path components: with root "/data/a", "/data/a/x" is inside but "/data/ab" is
// not, because the next character must be '/'.
bool isInside(const std::string& path, const std::string& root) {
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

}  // namespace

FolderWalk::FolderWalk(fs::path root, fs::path start, bool subFolders, std::chrono::steady_clock::time_point deadline)
    : m_root(std::move(root)), m_start(std::move(start)), m_subFolders(subFolders), m_deadline(deadline) {}

FolderWalk::Outcome FolderWalk::run(const std::function<bool(const std::string&, std::string_view)>& visit) {
    const std::string root = m_root.string();
    std::set<FolderId> seen;
    std::vector<std::string> pending{m_start.string()};
    unsigned sinceClockCheck = 0;
    // True only the first time a (device, inode) pair is inserted.
    auto firstVisit = [&seen](const struct stat& status) { return seen.insert({status.st_dev, status.st_ino}).second; };
    struct stat startStatus {};
    // The start folder is registered first, so a link back to it is skipped instead of walked
    // twice; if stat fails, the start is still listed.
    if (::stat(pending.front().c_str(), &startStatus) == 0) firstVisit(startStatus);

    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        const std::unique_ptr<DIR, DirClose> listing(::opendir(folder.c_str()));
        if (!listing) continue;  // gone or not readable: nothing to find there
        const int folderFd = ::dirfd(listing.get());
        while (const dirent* entry = ::readdir(listing.get())) {
            // The counter runs across folders, not per folder.
            if (++sinceClockCheck == kEntriesBetweenClockChecks) {
                sinceClockCheck = 0;
                if (std::chrono::steady_clock::now() > m_deadline) return Outcome::TimedOut;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            unsigned char type = entry->d_type;
            struct stat status {};
            // Some file systems report DT_UNKNOWN; fstatat relative to the open folder, without
            // following links, fills in the kind, so a link still reaches the DT_LNK branch.
            if (type == DT_UNKNOWN) {
                if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_UNKNOWN;
            }
            if (type == DT_LNK) {
                // Followed only into what lies inside the search folder.
                std::error_code error;
                // canonical resolves the whole chain, so a dangling or looping link fails here and
                // is counted as skipped.
                const std::string target = fs::canonical(folder + "/" + std::string(name), error).string();
                // This stat gives the target's kind and its device and inode for the visited set.
                if (error || !isInside(target, root) || ::stat(target.c_str(), &status) != 0) {
                    ++m_skippedLinks;
                    continue;
                }
                type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
                // An already-seen linked folder counts as skipped; with sub-folders off, a linked
                // folder is neither visited nor pushed.
                if (type == DT_DIR && m_subFolders && !firstVisit(status)) {
                    ++m_skippedLinks;
                    continue;
                }
            } else if (type == DT_DIR && m_subFolders) {
                // A plain folder already entered, for example through an earlier link, is skipped
                // without being counted.
                if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !firstVisit(status)) continue;
            }
            if (type == DT_REG) {
                // The visitor gets the walked folder and the entry's own name, so a linked file is
                // reported under the link's name, not its target.
                if (!visit(folder, name)) return Outcome::Stopped;
            } else if (type == DT_DIR && m_subFolders) {
                pending.push_back(folder + "/" + std::string(name));
            }
        }
    }
    return Outcome::Finished;
}

}  // namespace tarnwickd::search
