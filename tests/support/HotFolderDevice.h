#pragma once
// A plotter's hot folder as the tests see it: what is placed in it (names that do not
// begin with a dot), and a device that takes every drawing it finds and counts them.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace tarnwick_test {

inline std::set<std::string> placedFiles(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.front() != '.') names.insert(name);
    }
    return names;
}

// What a device does once: takes (removes) the drawings it finds, leaving their tickets.
inline void takeDrawings(const std::filesystem::path& folder) {
    for (const auto& name : placedFiles(folder)) {
        std::error_code error;
        if (std::filesystem::path(name).extension() != ".xml") std::filesystem::remove(folder / name, error);
    }
}

// Takes (removes) every drawing that appears in the folder, leaving the tickets (.xml).
class HotFolderDevice {
public:
    explicit HotFolderDevice(std::filesystem::path folder)
        : m_folder(std::move(folder)), m_thread([this] { run(); }) {}
    ~HotFolderDevice() {
        m_stop = true;
        m_thread.join();
    }
    HotFolderDevice(const HotFolderDevice&) = delete;
    HotFolderDevice& operator=(const HotFolderDevice&) = delete;

    // How often the device took each drawing.
    std::map<std::string, int> taken() {
        std::lock_guard guard(m_lock);
        return m_taken;
    }

private:
    void run() {
        while (!m_stop) {
            for (const auto& name : placedFiles(m_folder)) {
                std::error_code error;
                if (std::filesystem::path(name).extension() == ".xml" || !std::filesystem::remove(m_folder / name, error)) {
                    continue;
                }
                std::lock_guard guard(m_lock);
                ++m_taken[name];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::filesystem::path m_folder;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::map<std::string, int> m_taken;
    std::thread m_thread;
};

}  // namespace tarnwick_test
