#pragma once
// tarnwickd's command line: init, serve, import, --help, --version.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwickd::cli {

// What `import` files, and as whom.
struct ImportArguments {
    std::vector<std::string> files;
    std::string user;
    std::optional<std::string> passwordFile;  // else the password comes from standard input
    std::string className;
    std::string folderName;
    std::string documentNo;  // only with a single file
    std::string status;
    std::vector<std::pair<std::string, std::string>> values;  // --set KEY=VALUE
};

struct Command {
    enum class Kind { Init, Serve, Import, Help, Version };
    Kind kind = Kind::Help;
    std::string helpTopic;  // "", "init", "serve" or "import"
    std::string dataFolder;
    bool demo = false;
    bool quillonMode = false;  // init --mode quillon
    std::optional<std::string> adminPassword;
    std::optional<std::string> listen;
    bool noSpooler = false;  // serve --no-spooler
    ImportArguments import;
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
