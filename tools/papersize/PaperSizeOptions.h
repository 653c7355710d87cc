#pragma once
// The command line of tarnwick-papersize.

#include <optional>
#include <string>
#include <vector>

#include "jobcore/CFileSize.h"

struct PaperSizeOptions {
    bool help = false;
    tmSIZE margin{0, 0};  // the margin the system's own callers use
    std::vector<std::string> files;
};

struct PaperSizeOptionsResult {
    std::optional<PaperSizeOptions> options;
    std::string error;  // set when options is empty
};

PaperSizeOptionsResult ParsePaperSizeOptions(const std::vector<std::string>& arguments);

extern const char* const kPaperSizeUsage;
