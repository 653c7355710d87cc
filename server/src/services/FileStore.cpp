/*
 * Places uploads. plainFileName reduces a client's name to one safe component. freshFolder makes a
 * new sub-folder of the root named by date plus random hex. store renames the spooled attachment
 * into that folder and then releases it from the SpoolFile.
 */
#include "services/FileStore.h"

#include <stdexcept>

#include "util/RandomId.h"
#include "util/TimeStamp.h"
#include "wire/SpoolFile.h"

namespace tarnwickd::services {

namespace {

constexpr std::size_t kMaxNameBytes = 200;

// Cuts UTF-8 text to at most limit bytes without splitting a character.
std::string cutUtf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace

std::string FileStore::plainFileName(std::string_view clientName) {
    const auto separator = clientName.find_last_of("/\\");
    std::string_view last = separator == std::string_view::npos ? clientName : clientName.substr(separator + 1);
    std::string name;
    for (char c : last) {
        const auto byte = static_cast<unsigned char>(c);
        // Drops bytes below 0x20 and DEL. Bytes from 0x80 up are kept, so multi-byte UTF-8
        // survives.
        if (byte >= 0x20 && byte != 0x7f) name += c;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    // For example, "dir/.." leaves "..", which becomes "upload".
    if (name.empty() || name == "." || name == "..") return "upload";
    if (name.size() > kMaxNameBytes) {
        const auto dot = name.find_last_of('.');
        const std::string extension =
            dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : std::string{};
        name = cutUtf8(name, kMaxNameBytes - extension.size()) + extension;
    }
    return name;
}

std::filesystem::path FileStore::freshFolder() const {
    std::filesystem::create_directories(m_root);
    // create_directory returns false when the folder already exists, so a name collision is
    // retried, up to 8 times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto folder = m_root / (util::localTimeText("%Y%m%d") + "-" + util::randomHex(16));
        if (std::filesystem::create_directory(folder)) return folder;
    }
    throw std::runtime_error("cannot create a folder in " + m_root.string());
}

std::filesystem::path FileStore::store(wire::SpoolFile& attachment, std::string_view clientName) const {
    auto target = std::filesystem::absolute(freshFolder() / plainFileName(clientName));
    std::filesystem::rename(attachment.path(), target);
    attachment.release();
    return target;
}

}  // namespace tarnwickd::services
