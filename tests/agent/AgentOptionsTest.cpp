/*
 * Checks parseAgentOptions against a table. /f, /F or -f sets runAtStart only as the sole
 * argument, and any other mix counts every argument as ignored. Help flags win and leave the rest
 * ignored, as in {"-h", "/f"}.
 */
#include <gtest/gtest.h>

#include "AgentOptions.h"

namespace {

TEST(AgentOptions, RunAtStartOnlyAsTheSoleArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool runAtStart;
        bool help;
        std::size_t ignored;
    } const cases[] = {
        {{}, false, false, 0},
        {{"/f"}, true, false, 0},
        {{"/F"}, true, false, 0},
        {{"-f"}, true, false, 0},
        {{"/f", "/f"}, false, false, 2},
        {{"/f", "extra"}, false, false, 2},
        {{"/x"}, false, false, 1},
        {{"--help"}, false, true, 0},
        {{"/?"}, false, true, 0},
        {{"-h", "/f"}, false, true, 1},
    };
    // PrintToString labels each failure with the argument list that caused it.
    for (const Case& c : cases) {
        const twagent::AgentOptions options = twagent::parseAgentOptions(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(options.runAtStart, c.runAtStart) << shown;
        EXPECT_EQ(options.showHelp, c.help) << shown;
        EXPECT_EQ(options.ignored.size(), c.ignored) << shown;
    }
    EXPECT_TRUE(twagent::parseAgentOptions({"--version"}).showVersion);
}

}  // namespace
