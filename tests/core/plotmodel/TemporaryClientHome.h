#pragma once
// Temporary folders for the plot model tests, and a temporary client home.

#include <filesystem>

namespace plottest {

// A new folder under the temporary folder; the caller removes it.
std::filesystem::path MakeTemporaryFolder(const char* prefix);

// Points the per-user and data folders of this process at a temporary folder kept
// until the program ends (the client configuration and the system log live there),
// with a short socket time-out, and returns it. Call before the first connect.
const std::filesystem::path& UseTemporaryClientHome();

}  // namespace plottest
