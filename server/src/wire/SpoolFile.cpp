#include "wire/SpoolFile.h"

#include "util/RandomId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tarnwickd::wire {

SpoolFile::SpoolFile(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto candidate = folder / (".incoming-" + util::randomHex());
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw std::runtime_error("cannot create " + candidate.string() + ": " + std::strerror(errno));
        }
        ::close(fd);
        m_path = std::move(candidate);
        m_stream.open(m_path, std::ios::binary | std::ios::trunc);
        if (!m_stream) throw std::runtime_error("cannot open " + m_path.string());
        return;
    }
    throw std::runtime_error("cannot find a free file name in " + folder.string());
}

SpoolFile::~SpoolFile() {
    if (m_stream.is_open()) m_stream.close();
    if (m_owned && !m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

void SpoolFile::append(std::string_view bytes) {
    m_stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!m_stream) throw std::runtime_error("cannot write " + m_path.string());
}

void SpoolFile::finish() {
    m_stream.flush();
    const bool good = static_cast<bool>(m_stream);
    m_stream.close();
    if (!good) throw std::runtime_error("cannot write " + m_path.string());
}

}  // namespace tarnwickd::wire
