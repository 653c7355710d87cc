#include "papersize/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "twplatform/UniqueFd.h"

namespace papersize {

MappedFile::MappedFile(const std::string& path) {
    // Non-blocking so that a FIFO is refused rather than waited on. The descriptor
    // may close once the file is mapped: the mapping stays valid without it.
    const twplatform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_status = Status::OpenFailed;
        return;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* address = size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (address == MAP_FAILED) {
        m_status = Status::MapFailed;
        return;
    }
    m_address = address;
    m_size = size;
    m_status = Status::Mapped;
}

MappedFile::~MappedFile() {
    if (m_address != nullptr) {
        ::munmap(m_address, m_size);
    }
}

void MappedFile::ReleaseBefore(std::size_t position) {
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(position, m_size) / pageSize * pageSize;
    if (m_address == nullptr || end <= m_released) {
        return;
    }
    // The mapping is private and never written, so dropping its pages loses
    // nothing. Should the advice fail, the pages merely stay resident, and the
    // next call tries again.
    if (::madvise(static_cast<char*>(m_address) + m_released, end - m_released, MADV_DONTNEED) == 0) {
        m_released = end;
    }
}

std::string_view MappedFile::bytes() const {
    return m_address == nullptr ? std::string_view() : std::string_view(static_cast<const char*>(m_address), m_size);
}

}  // namespace papersize
