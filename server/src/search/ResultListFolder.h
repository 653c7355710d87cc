#pragma once
// Where the searches write their result lists: files in the work folder's search/,
// named by the time and a random part. Lists older than a day are removed; the
// folder is looked through for them at most once an hour, not at every search.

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
