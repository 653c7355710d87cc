#pragma once
// Small services of the DAV layer: the per-user folder, the in-process lock, file sizes.

#include <mutex>
#include <string>

class GfxUserPath {
public:
    // $TARNWICK_USER_DIR, else ${XDG_CONFIG_HOME:-$HOME/.config}/tarnwick (twplatform::userConfigFolder). Not created here.
    static std::string GetUserPath();
};

// An in-process lock that its owner thread may take again (recursive).
class GfxCriticalSeed {
public:
    explicit GfxCriticalSeed(const char* name = nullptr) { (void)name; }
    void lock() { m_mutex.lock(); }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class GfxFile {
public:
    // Size in bytes; -1 when the path is not a readable regular file.
    static long long length(const std::string& path);
};
