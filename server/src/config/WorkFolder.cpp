/*
 * Picks the work folder: the WorkDir part's text when it is an absolute path, normalized,
 * otherwise the data folder's work folder.
 */
#include "config/WorkFolder.h"

namespace tarnwickd::config {

std::filesystem::path workFolderOf(const ServerConfig& config, const DataFolder& folder) {
    const GfxNode* part = config.findPart("WorkDir");
    const std::filesystem::path named = part ? std::filesystem::path(part->getText()) : std::filesystem::path();
    return named.is_absolute() ? named.lexically_normal() : folder.workFolder();
}

}  // namespace tarnwickd::config
