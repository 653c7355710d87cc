/*
 * Gives the test program's client side one temporary home, made on first use and kept for the
 * whole process. A function-local static holds it, so the folder is created and the environment
 * pointed at it only once, and its destructor removes the folder at exit.
 */
#include "support/ClientHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tarnwick_test {
namespace {

class TemporaryClientHome {
public:
    TemporaryClientHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-client-home-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the writable buffer in place, so pattern then holds the
        // created folder's path.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        ::setenv("TARNWICK_USER_DIR", (m_path / "user").c_str(), 1);
        ::setenv("TARNWICK_DATA_HOME", (m_path / "data").c_str(), 1);
        ::setenv("TARNWICK_SOCKET_TIMEOUT", "10", 1);
        std::filesystem::create_directories(m_path / "user");
    }
    ~TemporaryClientHome() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryClientHome(const TemporaryClientHome&) = delete;
    TemporaryClientHome& operator=(const TemporaryClientHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

const std::filesystem::path& useTemporaryClientHome() {
    static const TemporaryClientHome home;
    return home.path();
}

}  // namespace tarnwick_test
