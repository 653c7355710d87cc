#pragma once
// tarnwickd's command line: init, serve, --help, --version.

#include <optional>
#include <string>
#include <vector>

namespace tarnwickd::cli {

struct Command {
    enum class Kind { Init, Serve, Help, Version };
    Kind kind = Kind::Help;
    std::string helpTopic;  // "", "init" or "serve"
    std::string dataFolder;
    bool demo = false;
    std::optional<std::string> adminPassword;
    std::optional<std::string> listen;
    bool noSpooler = false;
};

// Throws std::invalid_argument with a message for people on a bad command line.
Command parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText(const std::string& topic);

}  // namespace tarnwickd::cli
