#pragma once
// A file that replaces another only once it is complete. The bytes go to a temporary
// file beside the final path; commit puts it in place with one rename, so readers see
// either the old file or the whole new one. Dropped without commit, the temporary
// file is removed and the old file stays as it was.
//
// Failures throw GfxException (code 10000) naming the path and the cause.

#include <string>
#include <string_view>

#include "twplatform/UniqueFd.h"

class GfxReplacingFile {
public:
    // What a file that did not exist before is given; a replaced file keeps its own.
    enum class NewFileAccess {
        OwnerOnly,  // 0600, for files that may hold a remembered password
        Shared,     // 0666 less the process's umask, as any new file
    };

    explicit GfxReplacingFile(std::string path, NewFileAccess access = NewFileAccess::OwnerOnly);
    ~GfxReplacingFile();
    GfxReplacingFile(const GfxReplacingFile&) = delete;
    GfxReplacingFile& operator=(const GfxReplacingFile&) = delete;

    void write(std::string_view bytes);
    // Flushes to disk and renames over the final path. Nothing may be written after.
    void commit();

    const std::string& path() const noexcept { return m_path; }

private:
    [[noreturn]] void Fail_(int error) const;

    std::string m_path;
    std::string m_temporaryPath;
    NewFileAccess m_access;
    twplatform::UniqueFd m_fd;
    bool m_committed = false;
};
