/*
 * Copies a stored drawing to a client-chosen path inside the work folder. writeIntoWorkFolder
 * first turns OutPath into a path relative to the work folder (placeInWorkFolder) and adds the
 * file name when it names a folder. receivingFolder then walks and creates the folders, resolving
 * each step and keeping it inside. copyInto writes a temporary file through the receiving folder's
 * descriptor and renames it into place. Every failure comes back as text in the variant rather
 * than as an exception.
 */
#include "docstore/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "twplatform/UniqueFd.h"
#include "util/RandomId.h"

namespace tarnwickd::docstore {

namespace fs = std::filesystem;

namespace {

using Outcome = std::variant<WrittenFile, std::string>;

// Purely lexical: an empty relative path means no relation, such as another root; a leading ".."
// means outside. "/work/a" against "/work" gives "a", inside; "/other" gives "../other", outside.
bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The place inside the work folder that outPath names, relative to it; nullopt when it is not one.
std::optional<fs::path> placeInWorkFolder(const fs::path& workFolder, const fs::path& canonicalWork,
                                          const fs::path& requested) {
    // Any ".." component is refused before normalisation, so "a/../b" is refused too.
    for (const auto& part : requested) {
        if (part == "..") return std::nullopt;
    }
    // A relative path is only normalised: "./a//b" becomes "a/b".
    if (requested.is_relative()) return requested.lexically_normal();
    // An absolute path is accepted whether it is spelled under the configured work folder or under
    // its canonical form, and is returned relative to whichever one matched.
    for (const fs::path& root : {workFolder, canonicalWork}) {
        const fs::path normal = requested.lexically_normal();
        if (normal == root || isInside(normal, root)) return normal.lexically_relative(root);
    }
    return std::nullopt;
}

// Walks down from the work folder to the folder that receives the file, making
// missing folders; nullopt when a step resolves outside the work folder.
std::optional<fs::path> receivingFolder(const fs::path& canonicalWork, const fs::path& relativeFolder) {
    // Starts from the canonical work folder and canonicalises each step, so a linked component is
    // followed and must still land inside.
    fs::path current = canonicalWork;
    for (const auto& part : relativeFolder) {
        if (part.empty() || part == ".") continue;
        std::error_code error;
        const fs::path next = current / part;
        // symlink_status makes a dangling link count as existing, so no folder is created through
        // it; canonical then fails and the walk stops.
        if (!fs::exists(fs::symlink_status(next, error))) fs::create_directory(next, error);
        current = fs::canonical(next, error);
        // Any error from resolving, including a creation that failed, or a step that is not a
        // folder, ends the walk with nullopt.
        if (error || !fs::is_directory(current, error) || (current != canonicalWork && !isInside(current, canonicalWork))) {
            return std::nullopt;
        }
    }
    return current;
}

// Reads errno when called, so it must come right after the failing call; the failure paths build
// their text before unlinkat can change errno.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Copies source into the folder (an open descriptor) under name, through a temporary file.
std::optional<std::string> copyInto(int folder, const std::string& name, const fs::path& source, std::uintmax_t& bytes) {
    const twplatform::UniqueFd input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!input) return errnoText("登録ファイルを開けません");
    // A hidden, randomly suffixed name keeps concurrent copies of the same file apart. O_EXCL
    // fails if the name exists and O_NOFOLLOW refuses a link there.
    const std::string temporary = "." + name + "." + util::randomHex(8) + ".part";
    const twplatform::UniqueFd output(
        ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!output) return errnoText("出力ファイルを作れません");
    char buffer[1 << 16];
    bytes = 0;
    while (true) {
        const ssize_t got = ::read(input.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // At end of input the data is flushed, then renamed over the name in the same folder,
            // replacing any file or link there at once. A read error or a failed flush or rename
            // removes the temporary file.
            if (got == 0 && ::fsync(output.get()) == 0 &&
                ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) {
                return std::nullopt;
            }
            const std::string failure = errnoText("出力ファイルを書けません");
            ::unlinkat(folder, temporary.c_str(), 0);
            return failure;
        }
        // write may take fewer bytes than asked, so this loops until the whole chunk is out, again
        // retrying on EINTR.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(output.get(), buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                const std::string failure = errnoText("出力ファイルを書けません");
                ::unlinkat(folder, temporary.c_str(), 0);
                return failure;
            }
            written += put;
        }
        // Counts only chunks written in full; on success it equals the size of the source.
        bytes += static_cast<std::uintmax_t>(got);
    }
}

}  // namespace

std::variant<WrittenFile, std::string> writeIntoWorkFolder(const fs::path& workFolder, std::string_view outPath,
                                                           std::string_view fileName, const fs::path& source) {
    std::string text(outPath);
    // Backslashes become '/', so "out\a.tif" reads as "out/a.tif".
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    // Checked after conversion; an empty OutPath names no place.
    if (text.empty()) return std::string("OutPath がありません。");
    std::error_code error;
    // Its error is ignored; canonical then reports a folder that still cannot be used.
    fs::create_directories(workFolder, error);
    const fs::path canonicalWork = fs::canonical(workFolder, error);
    if (error) return "作業フォルダ " + workFolder.string() + " を使えません: " + error.message();
    const auto place = placeInWorkFolder(workFolder, canonicalWork, fs::path(text));
    if (!place) return "OutPath \"" + std::string(outPath) + "\" は作業フォルダ " + workFolder.string() + " の外です。";

    fs::path relative = *place;
    // The path receives fileName when it ends in a separator, is the work folder itself ("." as in
    // "./"), or names an existing folder: "out/" becomes "out/<fileName>".
    if (text.back() == '/' || relative == "." || fs::is_directory(canonicalWork / relative, error)) {
        relative /= std::string(fileName);
    }
    // For a bare name the parent is empty and the receiving folder is the work folder itself.
    const auto canonicalFolder = receivingFolder(canonicalWork, relative.parent_path());
    if (!canonicalFolder) return "OutPath \"" + std::string(outPath) + "\" は作業フォルダの外を指しています。";
    const fs::path target = *canonicalFolder / relative.filename();
    // symlink_status leaves a link at the target unfollowed; only a real folder is refused, and a
    // link is later replaced by the rename.
    if (fs::is_directory(fs::symlink_status(target, error))) return "OutPath \"" + std::string(outPath) + "\" はフォルダです。";
    const twplatform::UniqueFd folderFd(::open(canonicalFolder->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd) return errnoText("出力フォルダを開けません");
    WrittenFile written{target, 0};
    // The reported path is absolute because the receiving folder is canonical.
    if (auto failure = copyInto(folderFd.get(), target.filename().string(), source, written.bytes)) return *failure;
    return written;
}

}  // namespace tarnwickd::docstore
