#pragma once
// A whole regular file mapped read-only into memory, unmapped and closed on
// destruction. Pages a reader has passed can be given back, so that reading a
// large file from start to end keeps only a little of it resident.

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

    // Drops the whole pages before `position` from this process's memory. They
    // stay readable: a later read loads them again from the page cache.
    void ReleaseBefore(std::size_t position);

private:
    Status m_status = Status::OpenFailed;
    void* m_address = nullptr;
    std::size_t m_size = 0;
    std::size_t m_released = 0;  // pages before this offset have been given back
};

}  // namespace papersize
