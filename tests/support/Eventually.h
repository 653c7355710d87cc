#pragma once
// Waiting in tests for something another process or thread brings about, with a limit.

#include <chrono>
#include <functional>
#include <thread>

namespace tarnwick_test {

// Polls until the condition holds; false when the limit passed first.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace tarnwick_test
