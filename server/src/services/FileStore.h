#pragma once
// Where uploads go: each into a fresh sub-folder of the data folder's files/,
// under a plain file name made from what the client sent. Nothing a client sends
// can place a file outside files/.

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwickd::wire {
class SpoolFile;
}

namespace tarnwickd::services {

class FileStore {
public:
    explicit FileStore(std::filesystem::path root) : m_root(std::move(root)) {}

    // Moves the received attachment into place; returns its absolute path. Throws on failure.
    std::filesystem::path store(wire::SpoolFile& attachment, std::string_view clientName) const;

    // The last component of a client's path (either separator), without control
    // characters, never "", "." or ".."; at most 200 bytes, extension kept.
    static std::string plainFileName(std::string_view clientName);

private:
    std::filesystem::path freshFolder() const;

    std::filesystem::path m_root;
};

}  // namespace tarnwickd::services
