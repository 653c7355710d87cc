// tarnwickd: the reference TarnwickServer.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Server.h"
#include "cli/CommandLine.h"
#include "cli/ImportCommand.h"
#include "setup/DataFolderSetup.h"

#ifndef TARNWICKD_VERSION
#define TARNWICKD_VERSION "0.0.0"
#endif

namespace {

// Exit 2 is for a command line that cannot be parsed or a command kind outside the switch, and 1
// is for any exception while running.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int run(const tarnwickd::cli::Command& command) {
    using Kind = tarnwickd::cli::Command::Kind;
    switch (command.kind) {
        case Kind::Help:
            std::cout << tarnwickd::cli::usageText(command.helpTopic);
            return 0;
        case Kind::Version:
            std::cout << "tarnwickd " << TARNWICKD_VERSION << "\n";
            return 0;
        case Kind::Init: {
            tarnwickd::setup::InitOptions options;
            options.demo = command.demo;
            options.quillon = command.quillonMode;
            // Without a given password the InitOptions default applies, and the note below names
            // admin/admin only when neither demo data nor a password was given.
            if (command.adminPassword) options.adminPassword = *command.adminPassword;
            tarnwickd::setup::initializeDataFolder(command.dataFolder, options);
            std::cout << "Created " << command.dataFolder << (command.demo ? " with the demo data" : "")
                      << (command.quillonMode ? " in cooperation mode QUILLON" : "") << ".\n";
            if (!command.demo && !command.adminPassword) {
                std::cout << "The administrator is \"admin\" with the password \"admin\": change it.\n";
            }
            return 0;
        }
        case Kind::Import:
            return tarnwickd::cli::runImport(command);
        case Kind::Serve: {
            tarnwickd::ServeOptions options;
            options.listen = command.listen;
            options.spooler = !command.noSpooler;
            // The server runs until a signal, and its return value becomes the exit status.
            tarnwickd::Server server(tarnwickd::config::DataFolder{command.dataFolder}, options);
            return server.serveUntilSignal();
        }
    }
    // Reached only for a kind that no case handles.
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program name, is left out of the arguments.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tarnwickd::cli::Command command;
    try {
        command = tarnwickd::cli::parseCommandLine(arguments);
    } catch (const std::invalid_argument& error) {
        std::cerr << "tarnwickd: " << error.what() << "\n\n" << tarnwickd::cli::usageText("");
        return kExitUsage;
    }
    try {
        return run(command);
    } catch (const std::exception& error) {
        std::cerr << "tarnwickd: " << error.what() << "\n";
        return kExitFailure;
    }
}
