#pragma once
// Where the searches write their result lists: files in a folder of the hour
// (search/YYYYMMDD-HH/ in the work folder), named by the time and a random part, so
// that no folder holds more than an hour's lists however busy the server is. Lists
// and hour folders older than a day are removed; search/ is looked through for them
// at most once an hour, not at every search.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace tarnwickd::search {

class ResultListFolder {
public:
    explicit ResultListFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // A name prefix that no other search gets.
    static std::string freshPrefix();
    // Writes bytes as prefix + suffix; returns its path. Throws std::runtime_error.
    std::filesystem::path write(const std::string& prefix, std::string_view suffix, const std::string& bytes);

private:
    void removeOldLists();

    std::filesystem::path m_folder;
    std::mutex m_lock;
    std::chrono::steady_clock::time_point m_nextCleanUp{};
};

}  // namespace tarnwickd::search
