/*
 * Creates uniquely named folders under the system temporary folder, and sets up one process-wide
 * client home by pointing environment variables at it. The home is made on the first call, and its
 * tree is removed when the program exits.
 */
#include "TemporaryClientHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace plottest {

std::filesystem::path MakeTemporaryFolder(const char* prefix) {
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the created path.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

const std::filesystem::path& UseTemporaryClientHome() {
    static const struct Home {
        Home() : path(MakeTemporaryFolder("tarnwick-plotmodel-home")) {
            ::setenv("TARNWICK_USER_DIR", (path / "user").c_str(), 1);
            ::setenv("TARNWICK_DATA_HOME", (path / "data").c_str(), 1);
            ::setenv("TARNWICK_SOCKET_TIMEOUT", "10", 1);
            std::filesystem::create_directories(path / "user");
        }
        ~Home() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        Home(const Home&) = delete;
        Home& operator=(const Home&) = delete;
        std::filesystem::path path;
    } home;
    return home.path;
}

}  // namespace plottest
