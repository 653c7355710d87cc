#pragma once
// A file that receives an attachment while it arrives. Removed on destruction
// unless someone has taken it (moved it to where it belongs).

#include <filesystem>
#include <fstream>
#include <string_view>

namespace tarnwickd::wire {

class SpoolFile {
public:
    // Creates a new, empty file with a fresh name inside folder; throws on failure.
    explicit SpoolFile(const std::filesystem::path& folder);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    void append(std::string_view bytes);
    // Flushes and closes; throws when the data did not reach the disk.
    void finish();
    const std::filesystem::path& path() const noexcept { return m_path; }
    // The caller now owns the file at path(); it is no longer removed.
    void release() noexcept { m_owned = false; }

private:
    std::filesystem::path m_path;
    std::ofstream m_stream;
    bool m_owned = true;
};

}  // namespace tarnwickd::wire
