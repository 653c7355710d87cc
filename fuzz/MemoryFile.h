#pragma once
// A fuzz input as a file: an anonymous in-memory file reachable by path, so
// that readers which open paths see exactly the input's bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "twplatform/UniqueFd.h"

namespace fuzz {

class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : m_fd(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (!m_fd) {
            throw std::runtime_error("memfd_create failed");
        }
        for (std::size_t written = 0; written < size;) {
            const ssize_t n = ::write(m_fd.get(), data + written, size - written);
            if (n <= 0) {
                throw std::runtime_error("writing the fuzz input failed");
            }
            written += static_cast<std::size_t>(n);
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd.get());
    }

    const std::string& path() const { return m_path; }

private:
    twplatform::UniqueFd m_fd;
    std::string m_path;
};

}  // namespace fuzz
