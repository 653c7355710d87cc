#pragma once
// Temporary files and folders in $TMPDIR (else /tmp), named with a caller's
// prefix and removed when their owner goes away unless kept.

#include <filesystem>
#include <string_view>

#include "twplatform/UniqueFd.h"

namespace twplatform {

// $TMPDIR when set and not empty, else /tmp.
std::filesystem::path temporaryFolder();

class TemporaryFile {
public:
    // Creates "<prefix>XXXXXX" with mkstemp, open for reading and writing.
    // Throws std::system_error naming the folder when it cannot.
    static TemporaryFile create(std::string_view prefix);
    // "<prefix>XXXXXX<suffix>" (mkostemps), for files whose name must end in an
    // extension; the name is as unique as without the suffix.
    static TemporaryFile create(std::string_view prefix, std::string_view suffix);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    const std::filesystem::path& path() const noexcept { return path_; }
    int fd() const noexcept { return fd_.get(); }
    void close() noexcept { fd_.reset(); }  // the file stays until the object goes
    void keep() noexcept { keep_ = true; }  // leave the file behind

private:
    TemporaryFile(std::filesystem::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    void removeFile() noexcept;

    std::filesystem::path path_;
    UniqueFd fd_;
    bool keep_ = false;
};

class TemporaryFolder {
public:
    // Creates "<prefix>XXXXXX" with mkdtemp; throws std::system_error.
    static TemporaryFolder create(std::string_view prefix);

    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();  // removes the folder and everything in it

    const std::filesystem::path& path() const noexcept { return path_; }

private:
    explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
    void removeFolder() noexcept;

    std::filesystem::path path_;
};

}  // namespace twplatform
