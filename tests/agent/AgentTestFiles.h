#pragma once
// Files the agent tests prepare: task files with every row present, executable
// scripts, and a way to wait for a log line without hanging.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace twtest {

// Extra keys of one row, e.g. {"Tab1-3", "Exec=1\nCommand=/bin/true\n"}; the
// keys given replace the defaults of that row (Exec=0, Watch=0, the rest empty).
using RowOverrides = std::map<std::string, std::string>;

inline std::string taskFileText(const RowOverrides& overrides) {
    std::string text;
    for (int setting = 1; setting <= 2; ++setting) {
        for (int row = 1; row <= 20; ++row) {
            const std::string section = "Tab" + std::to_string(setting) + "-" + std::to_string(row);
            text += "[" + section + "]\n";
            const auto found = overrides.find(section);
            if (found != overrides.end()) {
                text += found->second;
            } else {
                text += "Exec=0\nCommand=\nArg=\nWatch=0\nWatchFolder=\nExt=\nComment=\n";
            }
        }
    }
    return text;
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::filesystem::path writeScript(const std::filesystem::path& file, const std::string& body) {
    writeText(file, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
}

// A script that appends its working folder and arguments to `record` as one
// line, written at once so that scripts running side by side do not mix.
inline std::filesystem::path writeRecorder(const std::filesystem::path& file, const std::filesystem::path& record,
                                           int exitCode = 0) {
    return writeScript(file, "line=\"$(pwd)\"\nfor a in \"$@\"; do line=\"$line [$a]\"; done\n"
                             "printf '%s\\n' \"$line\" >> '" + record.string() + "'\nexit " + std::to_string(exitCode));
}

// Polls until `done` holds or `limit` passes; answers whether it held.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace twtest
