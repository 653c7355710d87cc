#pragma once
// A whole regular file mapped read-only into memory, unmapped and closed on
// destruction.

#include <cstddef>
#include <string>
#include <string_view>

namespace papersize {

class MappedFile {
public:
    enum class Status { Mapped, OpenFailed, MapFailed };

    // Opens and maps `path`. A path that is not a regular file counts as not
    // opened; an empty file cannot be mapped.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    Status status() const { return m_status; }
    // The file's bytes; empty unless status() is Mapped.
    std::string_view bytes() const;

private:
    Status m_status = Status::OpenFailed;
    void* m_address = nullptr;
    std::size_t m_size = 0;
};

}  // namespace papersize
