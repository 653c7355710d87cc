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

// Throws std::runtime_error when the folder already holds a database or cannot be made.
void initializeDataFolder(const std::filesystem::path& root, const InitOptions& options);

}  // namespace tarnwickd::setup
