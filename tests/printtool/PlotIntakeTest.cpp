// Taking the plot file in: which paths are refused before anything is moved (the
// message goes to the start-up log), and which are taken into Temp/.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CKelvaneApp.h"
#include "dav/GfxEncoding.h"
#include "support/AsUnprivilegedUser.h"
#include "support/DemoServer.h"
#include "support/PosixRegex.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;
using tarnwick_test::namesIn;
using tarnwick_test::readFile;
using tarnwick_test::writeFile;

namespace {

class PlotIntake : public ::testing::Test {
protected:
    void SetUp() override {
        // Open to everyone, for the cases that run without the superuser's rights.
        fs::permissions(m_folder.path(), fs::perms::all);
        // The user and in folders are opened to everyone as well, so a run without privileges can
        // still write its start-up log under user, and Comlog and Temp beside the plot file.
        for (const fs::path& folder : {user(), in()}) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::all);
        }
        // The seed names the shared demo server and is converted to CP932 to match the Shift_JIS
        // declaration it carries.
        writeFile(m_folder.path() / "program" / "TarnwickClient.xml",
                  dav::utf8ToCp932("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><server name=\"127.0.0.1\" "
                                   "port=\"" + std::to_string(tarnwick_test::DemoServer::shared().port()) +
                                   "\"/></kelvane>\n"));
    }

    fs::path user() const { return m_folder.path() / "user"; }
    fs::path in() const { return m_folder.path() / "in"; }
    std::vector<std::string> line(const fs::path& plot) const {
        return {"-S", "-U", "user1", "-P", "pass1", "-F", plot.string()};
    }
    // Each run constructs a new CKelvaneApp for the program folder, so nothing from an earlier run
    // is reused.
    int run(const fs::path& plot) const { return CKelvaneApp(m_folder.path() / "program").Run(line(plot)); }

    // The one line of the start-up log in the user folder.
    std::string startLogLine() const {
        std::string text;
        // Every file in the user's Comlog is joined before the search, so the test does not depend
        // on the log's time-stamped name.
        for (const auto& entry : fs::directory_iterator(user() / "Comlog")) text += readFile(entry.path());
        const std::string marker = " 1 ERROR => ";
        const std::size_t at = text.find(marker);
        // Returns the text from the marker to the end of its line. Without the marker the whole
        // text comes back, so a failed comparison shows everything that was logged.
        return at == std::string::npos ? text : text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
    }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("plot-intake-");
    // Declared after m_folder, which it uses; it keeps TARNWICK_USER_DIR set for the fixture's
    // lifetime, so the app writes its start-up log under user().
    tarnwick_test::ScopedEnvironment m_userDir{"TARNWICK_USER_DIR", (m_folder.path() / "user").string()};
};

struct RefusedIntake {
    const char* name;
    std::function<void(const fs::path& in)> prepare;  // the plot file is in/plan.xml
    bool unprivileged;
    std::string message;
};

// Test names, not bytes, in the listing.
void PrintTo(const RefusedIntake& c, std::ostream* os) { *os << c.name; }

class PlotIntakeRefusal : public PlotIntake, public ::testing::WithParamInterface<RefusedIntake> {};

TEST_P(PlotIntakeRefusal, LeavesThePlotFileWhereItWas) {
    const RefusedIntake& c = GetParam();
    const fs::path plan = in() / "plan.xml";
    writeFile(plan, "<Plot/>");
    c.prepare(in());
    // Both branches map -200 to 0, so one expectation covers the ordinary run and the one made
    // without privileges, whose result is an optional. The read-only case needs the unprivileged
    // run because the superuser can write to a read-only file.
    const auto outcome = c.unprivileged ? tarnwick_test::runWithoutPrivileges([&] { return run(plan) == -200 ? 0 : 1; })
                                        : std::optional<int>(run(plan) == -200 ? 0 : 1);
    EXPECT_EQ(outcome, 0);
    std::string message = c.message;
    // {plan} is replaced with the plan's full path; 6 is the placeholder's length.
    if (const std::size_t at = message.find("{plan}"); at != std::string::npos) message.replace(at, 6, plan.string());
    EXPECT_EQ(startLogLine(), message);
    // The refused file reads back unchanged at its first path, so nothing was moved.
    EXPECT_EQ(readFile(plan), "<Plot/>");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PlotIntakeRefusal,
    ::testing::Values(
        RefusedIntake{"TempIsAFile", [](const fs::path& in) { writeFile(in / "Temp", "a file"); }, false,
                      "Temp フォルダを使用できません。"},
        RefusedIntake{"ComlogIsAFile", [](const fs::path& in) { writeFile(in / "Comlog", "a file"); }, false,
                      "Error フォルダを使用できません。"},
        RefusedIntake{"ReadOnlyPlotFile",
                      [](const fs::path& in) { fs::permissions(in / "plan.xml", fs::perms::owner_read | fs::perms::others_read); },
                      true, "\"{plan}\" は読みとり専用です。出図ファイルとして利用できません。"}),
    [](const ::testing::TestParamInfo<RefusedIntake>& info) { return std::string(info.param.name); });

TEST_F(PlotIntake, ReadOnlyFolderIsRefusedBeforeItsFileIsLookedAt) {
    writeFile(in() / "plan.xml", "<Plot/>");
    // Others may still read and list the folder but not write to it, so the unprivileged run must
    // refuse the folder itself, named with a trailing slash, and leave plan.xml where it is.
    fs::permissions(in(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const auto outcome = tarnwick_test::runWithoutPrivileges([&] { return run(in()) == -200 ? 0 : 1; });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(startLogLine(), "\"" + in().string() + "/\" は読みとり専用です。出図ファイルとして利用できません。");
    EXPECT_EQ(namesIn(in()), std::vector<std::string>{"plan.xml"});
}

TEST_F(PlotIntake, ExtensionIsTakenWithoutRegardToCase) {
    const fs::path plan = in() / "plan.XML";
    writeFile(plan, "<Plot/>");
    EXPECT_EQ(run(plan), -200);  // no plot inside, but taken in
    // A plot file that was taken in is moved into Comlog with a 14-digit stamp added to its stem
    // and its extension kept as given, next to a log with the same stem.
    std::vector<std::string> comlog = namesIn(in() / "Comlog");
    ASSERT_EQ(comlog.size(), 2u);
    // Directory order is not fixed, so the .log entry is swapped into second place before the
    // names are matched.
    if (fs::path(comlog[0]).extension() == ".log") std::swap(comlog[0], comlog[1]);
    EXPECT_TRUE(tarnwick_test::PosixRegex("plan_[0-9]{14}\\.XML").matches(comlog[0])) << comlog[0];
    EXPECT_EQ(fs::path(comlog[1]).stem(), fs::path(comlog[0]).stem());
    EXPECT_EQ(readFile(in() / "Comlog" / comlog[0]), "<Plot/>");
}

TEST_F(PlotIntake, FolderGivesItsFirstPlotFile) {
    writeFile(in() / "b.xml", "<Plot/>");
    writeFile(in() / "a.csv", "no list");
    // The return value is not checked; only where the files went matters. a.csv is the first plot
    // file by name and is moved into Comlog, so b.xml stays beside the new Comlog and Temp
    // folders.
    run(in());
    EXPECT_EQ(namesIn(in()), (std::vector<std::string>{"Comlog", "Temp", "b.xml"}));
    const std::vector<std::string> comlog = namesIn(in() / "Comlog");
    ASSERT_EQ(comlog.size(), 2u);
    EXPECT_TRUE(tarnwick_test::PosixRegex("a_[0-9]{14}\\.csv").matches(comlog[0])) << comlog[0];
}

}  // namespace
