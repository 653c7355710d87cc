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
};

// Throws std::invalid_argument with a message for people on a bad command line
// (also when it is empty: a command is needed).
Command parseCommandLine(const std::vector<std::string>& arguments);

struct ListenAddress {
    std::string host;  // without the brackets of an IPv6 address; may be empty (every address)
    unsigned short port = 0;
};
// "HOST:PORT" ("[::1]:PORT" for IPv6); throws std::invalid_argument naming what is wrong.
ListenAddress splitListenAddress(const std::string& text);

std::string usageText(const std::string& topic);

}  // namespace tarnwickd::cli
