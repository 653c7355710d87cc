#include "search/ResultListFolder.h"

#include <fstream>
#include <stdexcept>

#include "util/RandomId.h"
#include "util/TimeStamp.h"

namespace tarnwickd::search {

namespace fs = std::filesystem;

namespace {

constexpr auto kListLifetime = std::chrono::hours(24);
constexpr auto kCleanUpInterval = std::chrono::hours(1);

}  // namespace

std::string ResultListFolder::freshPrefix() {
    return util::localTimeText("%Y%m%d-%H%M%S") + "-" + util::randomHex(12);
}

fs::path ResultListFolder::write(const std::string& prefix, std::string_view suffix, const std::string& bytes) {
    const std::string hour = util::localTimeText("%Y%m%d-%H");
    {
        std::lock_guard guard(m_lock);
        if (std::chrono::steady_clock::now() >= m_nextCleanUp) {
            fs::create_directories(m_folder);
            removeOldLists();
            m_nextCleanUp = std::chrono::steady_clock::now() + kCleanUpInterval;
        }
    }
    // Made (or found) at every write: somebody may have emptied search/ meanwhile.
    fs::create_directories(m_folder / hour);
    fs::path file = m_folder / hour / (prefix + std::string(suffix));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    return file;
}

// A list or hour folder that cannot be removed stays; the next clean-up tries again.
// An hour folder's time is that of the last list written into it.
void ResultListFolder::removeOldLists() {
    std::error_code error;
    const auto limit = fs::file_time_type::clock::now() - kListLifetime;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->last_write_time(ignored) < limit) fs::remove_all(it->path(), ignored);
    }
}

}  // namespace tarnwickd::search
