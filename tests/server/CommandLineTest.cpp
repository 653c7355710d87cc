/*
 * parseCommandLine turns an argument list into a Command. It holds a kind, a data folder, flags,
 * and the import settings, and it throws invalid_argument for anything it cannot carry out.
 * usageText gives the help text for the program or for one command. The tests cover each command,
 * the help forms, and the combinations that must be refused.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/CommandLine.h"

namespace tarnwickd::cli {
namespace {

using Kind = Command::Kind;

TEST(CommandLineTest, ReadsInitAndServe) {
    const auto init = parseCommandLine({"init", "/srv/tw", "--demo"});
    EXPECT_EQ(init.kind, Kind::Init);
    EXPECT_EQ(init.dataFolder, "/srv/tw");
    EXPECT_TRUE(init.demo);

    // Options may come after the positional folder and take their value as the next argument.
    const auto serve = parseCommandLine({"serve", "/srv/tw", "--listen", "0.0.0.0:12300"});
    EXPECT_EQ(serve.kind, Kind::Serve);
    EXPECT_EQ(serve.listen, "0.0.0.0:12300");
    // The value may also follow "=", and the option may come before the folder.
    EXPECT_EQ(parseCommandLine({"serve", "--listen=[::1]:1", "d"}).listen, "[::1]:1");
}

TEST(CommandLineTest, ReadsTheModeAndImport) {
    EXPECT_TRUE(parseCommandLine({"init", "d", "--demo", "--mode", "quillon"}).quillonMode);
    // Only the mode name "quillon" sets quillonMode.
    EXPECT_FALSE(parseCommandLine({"init", "d", "--mode=other"}).quillonMode);

    // Positional files are gathered in order around the options. Each --set splits at "=" into a
    // name and a value, kept in the order given.
    const auto import = parseCommandLine({"import", "/srv/tw", "a.tif", "--user", "qadmin", "b.pdf", "--folder=設計図面",
                                          "--set", "品名=軸", "--set", "改訂=2", "--password-file", "/p"});
    EXPECT_EQ(import.kind, Kind::Import);
    EXPECT_EQ(import.dataFolder, "/srv/tw");
    EXPECT_EQ(import.import.files, (std::vector<std::string>{"a.tif", "b.pdf"}));
    EXPECT_EQ(import.import.user, "qadmin");
    EXPECT_EQ(import.import.folderName, "設計図面");
    EXPECT_EQ(import.import.passwordFile, "/p");
    EXPECT_EQ(import.import.values,
              (std::vector<std::pair<std::string, std::string>>{{"品名", "軸"}, {"改訂", "2"}}));
    EXPECT_NE(usageText("import").find("--password-file"), std::string::npos);
}

TEST(CommandLineTest, HelpForTheProgramAndEachCommand) {
    // No arguments at all, or a bare --help, both give Help.
    EXPECT_EQ(parseCommandLine({}).kind, Kind::Help);
    EXPECT_EQ(parseCommandLine({"--help"}).kind, Kind::Help);
    // Help after a command keeps that command as the topic for usageText.
    const auto initHelp = parseCommandLine({"init", "--help"});
    EXPECT_EQ(initHelp.kind, Kind::Help);
    EXPECT_NE(usageText(initHelp.helpTopic).find("--demo"), std::string::npos);
    EXPECT_NE(usageText("serve").find("--listen"), std::string::npos);
}

TEST(CommandLineTest, RefusesWhatItCannotDo) {
    // Each entry fails for one reason. These include an unknown command, a missing or extra
    // folder, an option that belongs to another command, an option without its value, and a mode
    // name not accepted. For import they also include no files or no user, --document-no with more
    // than one file, and a --set without "=".
    const std::vector<std::vector<std::string>> bad = {
        {"start", "d"},          {"init"},          {"serve", "a", "b"},         {"serve", "d", "--demo"},
        {"init", "d", "--listen", "x:1"}, {"serve", "d", "--listen"}, {"init", "d", "--demo", "--admin-password", "x"},
        {"init", "d", "--mode", "vexel"}, {"import", "d", "a.tif"}, {"import", "d", "--user", "u"},
        {"import", "d", "a.tif", "b.tif", "--user", "u", "--document-no", "N"}, {"import", "d", "a.tif", "--user", "u", "--set", "x"},
        {"serve", "d", "--mode", "quillon"},
    };
    for (const auto& arguments : bad) {
        // The first argument labels which entry failed to throw.
        EXPECT_THROW(parseCommandLine(arguments), std::invalid_argument) << arguments.front();
    }
}

}  // namespace
}  // namespace tarnwickd::cli
