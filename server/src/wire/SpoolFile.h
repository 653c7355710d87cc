#pragma once
// A file that receives an attachment while it arrives. Removed on destruction
// unless someone has taken it (moved it to where it belongs).
//
// receiveFrom() moves the bytes from the socket into the file inside the kernel
// (socket -> pipe -> file with splice), so an upload never passes through the
// server's memory; where splicing is refused (a file system without it), it reads
// and writes through a buffer instead.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "twplatform/UniqueFd.h"

namespace tarnwickd::wire {

class SpoolFile {
public:
    // Creates a new, empty file with a fresh name inside folder; throws on failure.
    explicit SpoolFile(const std::filesystem::path& folder);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    void append(std::string_view bytes);
    // Moves what has arrived on the non-blocking `socket`, at most `most` bytes, into
    // the file. Returns how many bytes it moved (0 when nothing was waiting); throws
    // when the peer closed the connection first or a read or write failed.
    std::uint64_t receiveFrom(int socket, std::uint64_t most);
    // Closes; throws when the data did not reach the file.
    void finish();
    const std::filesystem::path& path() const noexcept { return m_path; }
    // The caller now owns the file at path(); it is no longer removed.
    void release() noexcept { m_owned = false; }

private:
    std::uint64_t spliceFrom(int socket, std::uint64_t most);
    std::uint64_t copyFrom(int socket, std::uint64_t most);
    [[noreturn]] void failWrite() const;

    std::filesystem::path m_path;
    twplatform::UniqueFd m_file;
    twplatform::UniqueFd m_pipeRead;
    twplatform::UniqueFd m_pipeWrite;
    bool m_canSplice = true;
    std::string m_buffer;  // only for the fallback copy
    bool m_owned = true;
};

}  // namespace tarnwickd::wire
