/*
 * Turns tarnwickd's arguments (the program name excluded, since the first one is taken as the
 * verb) into a Command. The first argument picks the verb, or --help or --version. Each later
 * argument is offered to the verb's option taker, which either consumes it, advancing the shared
 * index past any separate value, or leaves it to become the data folder or, for import, a drawing
 * file. After the loop, checkComplete rejects combinations that each look fine alone. Every
 * problem is a std::invalid_argument whose message is for the person typing, and usageText holds
 * the help for each topic.
 */
#include "cli/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace tarnwickd::cli {

namespace {

// Both spellings are accepted before the verb and after it.
bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// The value of an option given as "--name value" or "--name=value".
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name) {
    // i is the caller's loop index. For the spaced form it is moved onto the value, so the loop's
    // ++i skips it: at i=1 of {"serve","--listen",":80"} this returns ":80" and leaves i at 2. On
    // no match i is left alone and nullopt comes back, and a longer name such as "--listening"
    // does not match.
    const std::string& argument = arguments[i];
    if (argument == name) {
        // A name given as the last argument has no value to take.
        if (i + 1 >= arguments.size()) throw std::invalid_argument(name + " needs a value");
        return arguments[++i];
    }
    // rfind(..., 0) == 0 is a starts-with test, so only a prefix counts. The value may be empty:
    // "--user=" yields "".
    if (argument.rfind(name + "=", 0) == 0) return argument.substr(name.size() + 1);
    return std::nullopt;
}

// Takes the option at i when it is one of the verb's; false when it is none.
bool takeInitOption(Command& command, const std::vector<std::string>& arguments, std::size_t& i) {
    // --demo takes no value, so it is compared whole rather than through optionValue.
    if (arguments[i] == "--demo") {
        command.demo = true;
    } else if (auto password = optionValue(arguments, i, "--admin-password")) {
        command.adminPassword = std::move(password);
    } else if (auto mode = optionValue(arguments, i, "--mode")) {
        // Only the two spellings are allowed, and any other mode is an error rather than being
        // ignored.
        if (*mode != "quillon" && *mode != "other") {
            throw std::invalid_argument("--mode is \"other\" or \"quillon\", not \"" + *mode + "\"");
        }
        // "other" sets false explicitly, so with several --mode options the last one wins.
        command.quillonMode = *mode == "quillon";
    } else {
        return false;
    }
    return true;
}

bool takeImportOption(ImportArguments& import, const std::vector<std::string>& arguments, std::size_t& i) {
    // Plain string options, each writing into its own field. A repeated option overwrites the
    // earlier value.
    for (auto [name, target] : {std::pair{"--user", &import.user}, std::pair{"--class", &import.className},
                                std::pair{"--folder", &import.folderName}, std::pair{"--document-no", &import.documentNo},
                                std::pair{"--status", &import.status}}) {
        if (auto value = optionValue(arguments, i, name)) {
            *target = std::move(*value);
            return true;
        }
    }
    // passwordFile stays optional, because its absence means the password is read from standard
    // input.
    if (auto file = optionValue(arguments, i, "--password-file")) {
        import.passwordFile = std::move(file);
    } else if (auto setting = optionValue(arguments, i, "--set")) {
        // The split is at the first '=', so "--set a=b=c" stores key "a" and value "b=c". "k="
        // gives an empty value, but "=x" or a missing '=' is refused.
        const auto equals = setting->find('=');
        if (equals == std::string::npos || equals == 0) throw std::invalid_argument("--set needs KEY=VALUE");
        import.values.emplace_back(setting->substr(0, equals), setting->substr(equals + 1));
    } else {
        return false;
    }
    return true;
}

// Runs only after every argument is seen, because options and positionals may come in any order.
void checkComplete(const Command& command, const std::string& verb) {
    if (command.dataFolder.empty()) throw std::invalid_argument(verb + " needs a data folder");
    if (command.demo && command.adminPassword) {
        throw std::invalid_argument("--admin-password is for a folder without --demo (the demo has its own users)");
    }
    // The remaining checks concern import only.
    if (command.kind != Command::Kind::Import) return;
    if (command.import.files.empty()) throw std::invalid_argument("import needs at least one drawing file");
    if (command.import.user.empty()) throw std::invalid_argument("import needs --user (a document-server administrator)");
    if (!command.import.documentNo.empty() && command.import.files.size() > 1) {
        throw std::invalid_argument("--document-no is for a single file");
    }
}

}  // namespace

ListenAddress splitListenAddress(const std::string& text) {
    // The split is at the last colon, so an IPv6 host keeps its own colons: "[::1]:8080" gives
    // host "::1" and port 8080, ":80" gives an empty host and port 80, and "8080" or "host:" is
    // refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size()) {
        throw std::invalid_argument("listen address \"" + text + "\" is not HOST:PORT");
    }
    std::string host = text.substr(0, colon);
    // Brackets are removed only as a matched pair around the whole host.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars into an unsigned refuses a sign, so "-1" and "+80" fail. The end check refuses
    // "80x", and the range check refuses "70000". Leading zeros pass ("0080" is 80), and 0 is
    // allowed.
    if (error != std::errc() || end != portText.data() + portText.size() || port > 65535) {
        throw std::invalid_argument("port \"" + portText + "\" is not a number from 0 to 65535");
    }
    return {host, static_cast<unsigned short>(port)};
}

Command parseCommandLine(const std::vector<std::string>& arguments) {
    Command command;
    if (arguments.empty()) throw std::invalid_argument("a command is needed");
    // A default Command is Kind::Help with an empty topic, which selects the general usage text.
    if (isHelp(arguments[0])) return command;
    // --version is recognised only as the first argument. After a verb it is an unknown option.
    if (arguments[0] == "--version") {
        command.kind = Command::Kind::Version;
        return command;
    }
    const std::string& verb = arguments[0];
    if (verb == "init") {
        command.kind = Command::Kind::Init;
    } else if (verb == "serve") {
        command.kind = Command::Kind::Serve;
    } else if (verb == "import") {
        command.kind = Command::Kind::Import;
    } else {
        throw std::invalid_argument("unknown command \"" + verb + "\"");
    }

    // Starts at 1 because arguments[0] is the verb.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // --help after the verb discards what was parsed so far and asks for that verb's help. An
        // earlier bad option has already thrown, so "serve --bogus --help" is still an error.
        if (isHelp(argument)) {
            Command help;
            help.helpTopic = verb;
            return help;
        }
        bool taken = false;
        switch (command.kind) {
            case Command::Kind::Init:
                taken = takeInitOption(command, arguments, i);
                break;
            case Command::Kind::Serve:
                if (auto listen = optionValue(arguments, i, "--listen")) {
                    // The parsed result is dropped, because only the throw matters here. The text
                    // is kept as given.
                    splitListenAddress(*listen);  // a malformed address is a bad command line
                    command.listen = std::move(listen);
                    taken = true;
                } else if (argument == "--no-spooler") {
                    command.noSpooler = true;
                    taken = true;
                }
                break;
            case Command::Kind::Import:
                taken = takeImportOption(command.import, arguments, i);
                break;
            // The kind is Init, Serve or Import by now, so these cases only complete the switch.
            case Command::Kind::Help:
            case Command::Kind::Version:
                break;
        }
        if (taken) continue;
        // Whatever starts with '-' and was not taken is an error, a lone "-" included.
        if (!argument.empty() && argument[0] == '-') {
            throw std::invalid_argument("unknown option \"" + argument + "\" for " + verb);
        }
        // The first positional is the data folder. For import, later ones are drawing files, and
        // for init and serve a second one is refused.
        if (command.dataFolder.empty()) {
            command.dataFolder = argument;
        } else if (command.kind == Command::Kind::Import) {
            command.import.files.push_back(argument);
        } else {
            throw std::invalid_argument("only one data folder, please (got \"" + argument + "\" as well)");
        }
    }
    // The completeness checks run only for a full parse, not for the help and version returns
    // above.
    checkComplete(command, verb);
    return command;
}

// An empty or unknown topic falls through to the general text at the end.
std::string usageText(const std::string& topic) {
    if (topic == "init") {
        return "Usage: tarnwickd init DIR [--demo] [--mode other|quillon] [--admin-password PASSWORD]\n"
               "\n"
               "Creates the data folder DIR: server.xml, the database (tarnwick.db) with every\n"
               "table, files/ for uploads, layouts/ for cover sheets (layouts/stamp/ for stamps),\n"
               "documents/ for the document store, drawings/ for the folder search, log/ and\n"
               "work/. Refuses a folder that already holds a database; keeps an existing\n"
               "server.xml.\n"
               "\n"
               "  --demo                    seed the demo data (departments, printers, users\n"
               "                            admin/admin and user1/pass1, plot kinds K and TEST,\n"
               "                            sample drawings in drawings/)\n"
               "  --mode quillon            cooperate with the built-in document server: users\n"
               "                            sign in through it, drawings may be filed in it.\n"
               "                            With --demo: organisations 設計部 and 製造部, users\n"
               "                            qadmin/qadmin (administrator), quser/quser (general)\n"
               "                            and qbad/qbad (refused), a class, two folders of\n"
               "                            drawings and a pattern of quser. Without: the\n"
               "                            document-server administrator \"admin\", the class\n"
               "                            図面 and the folder 図面.\n"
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
    if (topic == "import") {
        return "Usage: tarnwickd import DIR FILE... --user NAME [--password-file FILE]\n"
               "                [--class CLASS] [--folder FOLDER] [--document-no NO]\n"
               "                [--status STATE] [--set KEY=VALUE]...\n"
               "\n"
               "Files drawings into the document store of DIR, for a document-server\n"
               "administrator: each file is measured (TIFF and PDF), copied into DIR/documents/\n"
               "and entered with its document number. A document number that the folder holds\n"
               "already gets a new revision. The server may be running meanwhile.\n"
               "\n"
               "  --user NAME           the administrator who files the drawings\n"
               "  --password-file FILE  the password is the file's first line (else it is read\n"
               "                        from standard input, without echo on a terminal)\n"
               "  --class CLASS         the document class (default: the first class)\n"
               "  --folder FOLDER       the folder (default: the first; a new name makes one)\n"
               "  --document-no NO      the document number (default: the file name without\n"
               "                        its extension; for a single file only)\n"
               "  --status STATE        the life-cycle state (default: the class's first)\n"
               "  --set KEY=VALUE       a search key's value, for every file (repeatable)\n"
               "\n"
               "Exit codes: 0 every file filed, 1 a file or the sign-in failed, 2 a bad command line.\n";
    }
    return "Usage: tarnwickd COMMAND DIR [OPTIONS]\n"
           "\n"
           "The reference TarnwickServer: serves the plot database, uploads, management\n"
           "services and the built-in document server to Tarnwick clients.\n"
           "\n"
           "Commands:\n"
           "  init DIR [--demo] [--mode M]  create a data folder (see tarnwickd init --help)\n"
           "  serve DIR [--listen H:P]      serve a data folder (see tarnwickd serve --help)\n"
           "  import DIR FILE... --user U   file drawings into the document store\n"
           "                                (see tarnwickd import --help)\n"
           "\n"
           "  --help       this text\n"
           "  --version    the server's version\n";
}

}  // namespace tarnwickd::cli
