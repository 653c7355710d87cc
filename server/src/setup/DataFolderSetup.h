#pragma once
// `tarnwickd init`: lays out a new data folder (server.xml, database, files/,
// layouts/, documents/, drawings/, log/, work/) and seeds it.

#include <filesystem>
#include <string>

namespace tarnwickd::setup {

struct InitOptions {
    bool demo = false;
    bool quillon = false;                 // cooperation mode QUILLON, with the document store seeded
    std::string adminPassword = "admin";  // used when not demo
};

// Throws std::runtime_error when the folder already holds a database, is a file or
// cannot be made, config::DataFolderInUse while another tarnwickd uses it.
void initializeDataFolder(const std::filesystem::path& root, const InitOptions& options);

}  // namespace tarnwickd::setup
