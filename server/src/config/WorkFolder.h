#pragma once
// The server's work folder: where clients have the server put files for them
// (document-server files, search result lists). It is the folder the WorkDir part
// tells the clients when that names an absolute folder, else DIR/work.

#include <filesystem>

#include "config/DataFolder.h"
#include "config/ServerConfig.h"

namespace tarnwickd::config {

std::filesystem::path workFolderOf(const ServerConfig& config, const DataFolder& folder);

}  // namespace tarnwickd::config
