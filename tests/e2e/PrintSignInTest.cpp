// TarnwickPrint signing in to tarnwickd: the exit status and what the run's log says,
// for the cooperation modes and the ways a sign-in fails. The plot file is no plot, so
// even a run that signs in ends with a failure, after the sign-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "support/ChildProcess.h"
#include "support/DemoServer.h"
#include "support/Loopback.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;

namespace {

void setCooperationMode(const fs::path& dataFolder, const std::string& mode) {
    const std::string serverXml = (dataFolder / "server.xml").string();
    GfxNodeEx document(GfxNode::kDocument);
    GfxSax2(document).parseFile(serverXml);
    document.getChild("TarnwickServer/Parts/SystemCoope")->setAttr("CoopName", mode);
    gfxWriteXmlFile(document, serverXml);
}

struct SignInCase {
    const char* name;
    const char* coopMode;  // nullptr: no server listens at all
    const char* password;
    int exitStatus;
    std::string inLog;
};

// Test names, not bytes, in the listing.
void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }

class PrintSignIn : public ::testing::TestWithParam<SignInCase> {
protected:
    // Runs the print tool with a user folder whose configuration names 127.0.0.1:port;
    // returns the exit status and leaves the run's log text in m_log.
    int runPrintTool(int port, const std::string& password) {
        const fs::path user = m_folder.path() / "user";
        const fs::path plan = m_folder.path() / "plots" / "plan.xml";
        tarnwick_test::writeFile(plan, "<Plot/>");
        tarnwick_test::writeFile(user / "TarnwickClient.xml",
                                 "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><kelvane><server name=\"127.0.0.1\" port=\"" +
                                     std::to_string(port) + "\"/><Log Level=\"4\"/></kelvane>\n");
        const tarnwick_test::ScopedEnvironment userDir("TARNWICK_USER_DIR", user.string());
        const tarnwick_test::ScopedEnvironment dataHome("TARNWICK_DATA_HOME", (m_folder.path() / "data").string());
        const auto status = tarnwick_test::runWithTimeout(
            TARNWICK_PRINT_PATH, {"-S", "-U", "user1", "-P", password, "-F", plan.string()});
        // The run's own log sits beside the plot file; the start-up log in the user folder
        // only takes what comes before it.
        for (const fs::path& folder : {user / "Comlog", plan.parent_path() / "Comlog"}) {
            std::error_code error;
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                if (it->path().extension() == ".log") m_log += tarnwick_test::readFile(it->path());
            }
        }
        return status ? status->code : -1;
    }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("e2e-sign-in-");
    std::string m_log;
};

TEST_P(PrintSignIn, EndsWithTheExitStatusAndLogOfItsOutcome) {
    const SignInCase& c = GetParam();
    int status = -1;
    int port = 0;
    if (c.coopMode == nullptr) {
        port = tarnwick_test::freeLoopbackPort();
        status = runPrintTool(port, c.password);
    } else {
        const std::string mode = c.coopMode;
        const tarnwick_test::DemoServer server([&](const fs::path& data) { setCooperationMode(data, mode); });
        port = server.port();
        status = runPrintTool(port, c.password);
    }
    EXPECT_EQ(status, c.exitStatus) << m_log;
    std::string expected = c.inLog;
    if (const auto at = expected.find("{port}"); at != std::string::npos) expected.replace(at, 6, std::to_string(port));
    EXPECT_NE(m_log.find(expected), std::string::npos) << m_log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintSignIn,
    ::testing::Values(
        // Signed in, the run goes on to the plot file, which is no plot.
        SignInCase{"Signed", "OTHER", "pass1", 56, "4 INFO  => OTHER ログイン"},
        SignInCase{"WrongPassword", "OTHER", "wrong", 56, "1 ERROR => エラー番号:-200 \"ログインに失敗しました。\""},
        SignInCase{"NoServer", nullptr, "pass1", 56, "127.0.0.1:{port}"},
        SignInCase{"QuillonNotAvailable", "QUILLON", "pass1", 56, "\"ログインに失敗しました。\""},
        SignInCase{"UnknownMode", "MANUAL", "pass1", 56, "\"ログインに失敗しました。\""}),
    [](const ::testing::TestParamInfo<SignInCase>& info) { return std::string(info.param.name); });

}  // namespace
