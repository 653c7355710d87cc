#pragma once
// What the protocol tests share: one temporary home for the whole program (the system
// log is set up once per process), the system log's new lines, recorded message
// boxes, and a watchdog for calls that could hang on a leaked lock.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "twplatform/MessageBox.h"

namespace twtest {

// Sets TARNWICK_USER_DIR, TARNWICK_DATA_HOME (to one temporary folder kept until the
// program ends) and a short TARNWICK_SOCKET_TIMEOUT. Call before the first connect.
const std::filesystem::path& useProtocolTestHome();

// The lines the system log received since this object was made.
class SystemLogWatch {
public:
    SystemLogWatch();
    std::string newText() const;
    bool contains(const std::string& text) const { return newText().find(text) != std::string::npos; }

private:
    std::uintmax_t m_start;
};

// Records every message box instead of showing it; restores the previous handler.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<twplatform::MessageBoxRequest> boxes() const;
    std::vector<std::string> texts() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    twplatform::MessageBoxHandler m_previous;
};

// Runs work on another thread; false when it has not finished within the limit (the
// thread is then left behind, blocked, and the calling test fails).
bool finishesWithin(std::chrono::seconds limit, std::function<void()> work);

}  // namespace twtest
