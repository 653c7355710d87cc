#pragma once
// One tarnwickd per data folder. `serve` and `init` hold an exclusive lock on the
// folder's tarnwickd.lock for as long as they run (the kernel lets it go when the
// process ends, however it ends); a second one is refused with the process that holds
// the folder, which the holder writes into the lock file.

#include <filesystem>
#include <stdexcept>

#include "twplatform/CrossProcessLock.h"

namespace tarnwickd::config {

class DataFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    // Takes the lock, creating the lock file (and the folder); throws DataFolderInUse
    // when another process holds it, std::system_error when the file cannot be made.
    explicit DataFolderLock(const std::filesystem::path& lockFile);

private:
    twplatform::CrossProcessLock m_lock;
};

}  // namespace tarnwickd::config
