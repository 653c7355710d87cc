#pragma once
// A demo data folder with 1,000 departments, for the server's benchmarks.

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwickd::bench {

// Creates the folder (demo data) and adds departments G0000 ... G0999.
void makeBenchFolder(const std::filesystem::path& root);

// The 50 INSERT + look-up pairs of a 50-drawing registration batch, in the clients' dialect,
// as user1 (ObjectID 2), whom the benchmarks sign in as, registers them.
std::vector<std::string> registrationBatch(int run);

}  // namespace tarnwickd::bench
