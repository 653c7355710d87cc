#include "cli/CommandLine.h"

#include <stdexcept>

namespace tarnwickd::cli {

namespace {

bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// The value of an option given as "--name value" or "--name=value".
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name) {
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 >= arguments.size()) throw std::invalid_argument(name + " needs a value");
        return arguments[++i];
    }
    if (argument.rfind(name + "=", 0) == 0) return argument.substr(name.size() + 1);
    return std::nullopt;
}

}  // namespace

Command parseCommandLine(const std::vector<std::string>& arguments) {
    Command command;
    if (arguments.empty() || isHelp(arguments[0])) return command;
    if (arguments[0] == "--version") {
        command.kind = Command::Kind::Version;
        return command;
    }
    const std::string& verb = arguments[0];
    if (verb != "init" && verb != "serve") throw std::invalid_argument("unknown command \"" + verb + "\"");
    command.kind = verb == "init" ? Command::Kind::Init : Command::Kind::Serve;

    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isHelp(argument)) return Command{Command::Kind::Help, verb, {}, false, {}, {}};
        if (command.kind == Command::Kind::Init && argument == "--demo") {
            command.demo = true;
        } else if (command.kind == Command::Kind::Serve && argument == "--no-spooler") {
            command.noSpooler = true;
        } else if (auto password = command.kind == Command::Kind::Init
                                       ? optionValue(arguments, i, "--admin-password")
                                       : std::nullopt) {
            command.adminPassword = std::move(password);
        } else if (auto listen = command.kind == Command::Kind::Serve ? optionValue(arguments, i, "--listen")
                                                                      : std::nullopt) {
            command.listen = std::move(listen);
        } else if (!argument.empty() && argument[0] == '-') {
            throw std::invalid_argument("unknown option \"" + argument + "\" for " + verb);
        } else if (command.dataFolder.empty()) {
            command.dataFolder = argument;
        } else {
            throw std::invalid_argument("only one data folder, please (got \"" + argument + "\" as well)");
        }
    }
    if (command.dataFolder.empty()) throw std::invalid_argument(verb + " needs a data folder");
    if (command.demo && command.adminPassword) {
        throw std::invalid_argument("--admin-password is for a folder without --demo (the demo has its own users)");
    }
    return command;
}

std::string usageText(const std::string& topic) {
    if (topic == "init") {
        return "Usage: tarnwickd init DIR [--demo] [--admin-password PASSWORD]\n"
               "\n"
               "Creates the data folder DIR: server.xml, the database (tarnwick.db) with every\n"
               "table, files/ for uploads, layouts/ for cover sheets (layouts/stamp/ for stamps),\n"
               "log/ and work/. Refuses a folder that already holds a database; keeps an\n"
               "existing server.xml.\n"
               "\n"
               "  --demo                    seed the demo data (departments, printers, users\n"
               "                            admin/admin and user1/pass1, plot kinds K and TEST)\n"
               "  --admin-password PASSWORD password of the administrator \"admin\" of a folder\n"
               "                            without demo data (default: admin; change it)\n";
    }
    if (topic == "serve") {
        return "Usage: tarnwickd serve DIR [--listen HOST:PORT] [--no-spooler]\n"
               "\n"
               "Serves the data folder DIR until SIGTERM or SIGINT, then finishes the exchanges\n"
               "in flight and exits 0. One log line per exchange goes to standard error and to\n"
               "DIR/log/.\n"
               "\n"
               "  --listen HOST:PORT  address to listen on (default: server.xml, 127.0.0.1:12288);\n"
               "                      port 0 picks a free port, reported in the first log line\n"
               "  --no-spooler        print nothing: registered jobs wait in the database (the\n"
               "                      spooler otherwise prints them, see <Spooler> in server.xml)\n";
    }
    return "Usage: tarnwickd COMMAND DIR [OPTIONS]\n"
           "\n"
           "The reference TarnwickServer: serves the plot database, uploads and management\n"
           "services to Tarnwick clients.\n"
           "\n"
           "Commands:\n"
           "  init DIR [--demo]            create a data folder (see tarnwickd init --help)\n"
           "  serve DIR [--listen H:P]     serve a data folder (see tarnwickd serve --help)\n"
           "\n"
           "  --help       this text\n"
           "  --version    the server's version\n";
}

}  // namespace tarnwickd::cli
