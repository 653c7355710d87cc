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

    const auto serve = parseCommandLine({"serve", "/srv/tw", "--listen", "0.0.0.0:12300"});
    EXPECT_EQ(serve.kind, Kind::Serve);
    EXPECT_EQ(serve.listen, "0.0.0.0:12300");
    EXPECT_EQ(parseCommandLine({"serve", "--listen=[::1]:1", "d"}).listen, "[::1]:1");
}

TEST(CommandLineTest, HelpForTheProgramAndEachCommand) {
    EXPECT_EQ(parseCommandLine({"--help"}).kind, Kind::Help);
    const auto initHelp = parseCommandLine({"init", "--help"});
    EXPECT_EQ(initHelp.kind, Kind::Help);
    EXPECT_NE(usageText(initHelp.helpTopic).find("--demo"), std::string::npos);
    EXPECT_NE(usageText("serve").find("--listen"), std::string::npos);
}

TEST(CommandLineTest, RefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"start", "d"},
        {"init"},
        {"serve", "a", "b"},
        {"serve", "d", "--demo"},
        {"init", "d", "--listen", "x:1"},
        {"serve", "d", "--listen"},
        {"serve", "d", "--listen", "garbage"},
        {"serve", "d", "--listen", "host:99999"},
        {"init", "d", "--demo", "--admin-password", "x"},
    };
    for (const auto& arguments : bad) {
        EXPECT_THROW(parseCommandLine(arguments), std::invalid_argument)
            << (arguments.empty() ? std::string("(nothing)") : arguments.back());
    }
}

}  // namespace
}  // namespace tarnwickd::cli
