/*
 * Creates uniquely named temporary files and folders and removes them when their owner is
 * destroyed or replaced by a move. The name is a writable template under temporaryFolder() filled
 * in by mkostemps or mkdtemp; moving empties the source's path, so only the receiving object can
 * remove it.
 */
#include "twplatform/TemporaryFile.h"

#include <fcntl.h>   // O_CLOEXEC

#include <cerrno>
#include <cstdlib>  // mkostemps, mkdtemp
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace twplatform {
namespace {

// mkstemp and mkdtemp rewrite the X's of a writable template (mkstemps those before the suffix).
std::vector<char> nameTemplate(std::string_view prefix, std::string_view suffix = {}) {
    // Prefix "scan-" and suffix ".png" give "/tmp/scan-XXXXXX.png" when TMPDIR is unset.
    const std::string pattern = (temporaryFolder() / (std::string(prefix) + "XXXXXX" + std::string(suffix))).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return buffer;
}

}  // namespace

std::filesystem::path temporaryFolder() {
    const char* configured = std::getenv("TMPDIR");
    if (configured != nullptr && *configured != '\0') return configured;
    return "/tmp";
}

TemporaryFile TemporaryFile::create(std::string_view prefix) { return create(prefix, {}); }

TemporaryFile TemporaryFile::create(std::string_view prefix, std::string_view suffix) {
    std::vector<char> name = nameTemplate(prefix, suffix);
    // The suffix length tells mkostemps which six X's to replace; O_CLOEXEC keeps the descriptor
    // out of child programs.
    UniqueFd created(::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
    if (!created) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary file in " + temporaryFolder().string());
    }
    return TemporaryFile(std::filesystem::path(name.data()), std::move(created));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::move(other.fd_)), keep_(other.keep_) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        // The file this object holds goes first, unless kept; the incoming file then takes its
        // place.
        removeFile();
        path_ = std::exchange(other.path_, {});
        fd_ = std::move(other.fd_);
        keep_ = other.keep_;
    }
    return *this;
}

TemporaryFile::~TemporaryFile() { removeFile(); }

void TemporaryFile::removeFile() noexcept {
    // Closed before removal; the path is then cleared so a second call does nothing, and removal
    // errors are ignored.
    fd_.reset();
    if (!keep_ && !path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    path_.clear();
}

TemporaryFolder TemporaryFolder::create(std::string_view prefix) {
    std::vector<char> name = nameTemplate(prefix);
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary folder in " + temporaryFolder().string());
    }
    return TemporaryFolder(std::filesystem::path(name.data()));
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
    if (this != &other) {
        removeFolder();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TemporaryFolder::~TemporaryFolder() { removeFolder(); }

void TemporaryFolder::removeFolder() noexcept {
    if (path_.empty()) return;
    std::error_code ignored;
    // Removes the folder with everything in it; errors are ignored, so part of it may stay behind.
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

}  // namespace twplatform
