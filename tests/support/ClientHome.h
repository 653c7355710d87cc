#pragma once
// A temporary home for the client side of one test program: TARNWICK_USER_DIR and
// TARNWICK_DATA_HOME point into one temporary folder (kept until the program ends,
// since the system log is set up once per process), with a short socket time-out.

#include <filesystem>

namespace tarnwick_test {

// Sets the environment on first call and returns the folder. Call before the first connect.
const std::filesystem::path& useTemporaryClientHome();

}  // namespace tarnwick_test
