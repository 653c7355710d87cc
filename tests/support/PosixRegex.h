#pragma once
// Whole-text matching with POSIX extended regular expressions, for checking log lines
// in tests. Patterns use ERE syntax ([0-9], not \d); texts are compared as bytes.

#include <regex.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick_test {

class PosixRegex {
public:
    explicit PosixRegex(const std::string& pattern) {
        if (::regcomp(&m_regex, ("^(" + pattern + ")$").c_str(), REG_EXTENDED) != 0) {
            throw std::invalid_argument("bad pattern: " + pattern);
        }
    }
    ~PosixRegex() { ::regfree(&m_regex); }
    PosixRegex(const PosixRegex&) = delete;
    PosixRegex& operator=(const PosixRegex&) = delete;

    // The pattern's groups when the whole text matches; nullopt otherwise.
    std::optional<std::vector<std::string>> match(const std::string& text) const {
        std::vector<regmatch_t> found(m_regex.re_nsub + 1);
        if (::regexec(&m_regex, text.c_str(), found.size(), found.data(), 0) != 0) return std::nullopt;
        std::vector<std::string> groups;
        for (std::size_t i = 2; i < found.size(); ++i) {  // 0 and 1 are the whole text
            const regmatch_t& group = found[i];
            groups.push_back(group.rm_so < 0 ? std::string()
                                             : text.substr(static_cast<std::size_t>(group.rm_so),
                                                           static_cast<std::size_t>(group.rm_eo - group.rm_so)));
        }
        return groups;
    }
    bool matches(const std::string& text) const { return match(text).has_value(); }

private:
    regex_t m_regex{};
};

// The start of every log record: "2024/05/01-09:30:00".
inline constexpr const char* kLogTimePattern = "[0-9]{4}/[0-9]{2}/[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}";

}  // namespace tarnwick_test
