#include "config/DataFolderLock.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tarnwickd::config {

namespace {

// "process 1234 (tarnwickd serve /srv/tw)", as far as the lock file and /proc tell.
std::string holderOf(const std::filesystem::path& lockFile) {
    std::ifstream file(lockFile);
    std::string pid;
    std::getline(file, pid);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return "another process";
    std::ifstream commandFile("/proc/" + pid + "/cmdline", std::ios::binary);
    std::string command((std::istreambuf_iterator<char>(commandFile)), std::istreambuf_iterator<char>());
    while (!command.empty() && command.back() == '\0') command.pop_back();
    for (char& c : command) {
        if (c == '\0') c = ' ';
    }
    return "process " + pid + (command.empty() ? "" : " (" + command + ")");
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& lockFile) : m_lock(lockFile) {
    if (!m_lock.tryLockFor(std::chrono::milliseconds(0))) {
        throw DataFolderInUse("the data folder " + lockFile.parent_path().string() + " is in use by " +
                              holderOf(lockFile) + "; only one tarnwickd may use a data folder at a time");
    }
    // Who holds it, for the one that is refused. The lock is on bytes, not on the content.
    std::ofstream(lockFile, std::ios::trunc) << ::getpid() << "\n";
}

}  // namespace tarnwickd::config
