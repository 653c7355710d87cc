/*
 * Implements the protocol test helpers: the shared temporary home, and a log watcher that
 * remembers the system log's size when it is made and later returns only what was appended. It
 * also implements a recorder that replaces the message-box handler for its lifetime, and a
 * watchdog that runs work on a detached thread. The log path is fixed under the home's data
 * folder, so every watcher reads the same file.
 */
#include "ProtocolTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "support/ClientHome.h"

namespace twtest {

namespace {

std::filesystem::path systemLogPath() {
    return useProtocolTestHome() / "data" / "VORAN" / "TarnwickClient" / "Log" / "syslog" / "SystemLog.txt";
}

std::uintmax_t systemLogSize() {
    std::error_code missing;
    const auto size = std::filesystem::file_size(systemLogPath(), missing);
    // A missing log counts as size 0, so a watcher made before the first log line later sees the
    // whole file.
    return missing ? 0 : size;
}

}  // namespace

const std::filesystem::path& useProtocolTestHome() { return tarnwick_test::useTemporaryClientHome(); }

SystemLogWatch::SystemLogWatch() : m_start(systemLogSize()) {}

std::string SystemLogWatch::newText() const {
    std::ifstream in(systemLogPath(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // If the file is now shorter than the starting size, the whole text is returned instead of
    // calling substr past the end.
    return m_start <= text.size() ? text.substr(m_start) : text;
}

struct MessageBoxRecorder::Shared {
    std::mutex mutex;
    std::vector<twplatform::MessageBoxRequest> boxes;
};

MessageBoxRecorder::MessageBoxRecorder() : m_shared(std::make_shared<Shared>()) {
    // The handler holds its own reference to the shared state and answers Ok to every box, so the
    // code under test continues as if the user had confirmed.
    m_previous = twplatform::setMessageBoxHandler([shared = m_shared](const twplatform::MessageBoxRequest& box) {
        const std::lock_guard guard(shared->mutex);
        shared->boxes.push_back(box);
        return twplatform::MessageResult::Ok;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { twplatform::setMessageBoxHandler(m_previous); }

std::vector<twplatform::MessageBoxRequest> MessageBoxRecorder::boxes() const {
    const std::lock_guard guard(m_shared->mutex);
    return m_shared->boxes;
}

std::vector<std::string> MessageBoxRecorder::texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes()) texts.push_back(box.text);
    return texts;
}

bool finishesWithin(std::chrono::seconds limit, std::function<void()> work) {
    // The promise is shared with the thread, so it stays alive when the limit expires and the
    // thread is left running.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        try {
            work();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

}  // namespace twtest
