/*
 * Implements the helpers the client's Qt tests share: it points the process at a temporary client
 * home and test environment, writes the registry and configuration files the client reads at
 * start, stands in for message boxes, starts the application signed in from a fixed argument list,
 * and saves widget pictures. prepareClientEnvironment is called first in CLIENT_TEST_MAIN, before
 * the application object is built, so the variables it sets are in the environment by then. Every
 * file helper resolves paths under the same client home. A MessageBoxRecorder swaps itself in as
 * the message box handler for its lifetime and puts the previous handler back when destroyed.
 */
#include "ClientHarness.h"

#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "dav/GfxEncoding.h"
#include "shell/CNUXApp.h"
#include "support/ClientHome.h"

namespace client_test {

// The registry path is always overwritten, while the last two setenv calls pass 0 so a value
// already in the environment wins.
void prepareClientEnvironment() {
    const std::filesystem::path& home = tarnwick_test::useTemporaryClientHome();
    ::setenv("TARNWICK_REGISTRY", (home / "registry.ini").c_str(), 1);
    // A test that waits for a dialog that never comes fails within a minute.
    ::setenv("QTEST_FUNCTION_TIMEOUT", "60000", 0);
    // Never a desktop's real screen: the tests run on the offscreen platform, with a
    // screen large enough for the client unless the test program asks for another.
    ::setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TARNWICK_CLIENT_TEST_SCREEN, 0);
}

// Goes through the same call prepareClientEnvironment uses, so every path below lies in that one
// home.
const std::filesystem::path& clientHome() { return tarnwick_test::useTemporaryClientHome(); }

std::filesystem::path configPath() { return clientHome() / "user" / "TarnwickClient.xml"; }

void writeClientVersion(const std::string& version) {
    const std::filesystem::path file = clientHome() / "registry.ini";
    std::error_code ignored;
    // Any earlier file goes first, with the error ignored when there is none, so an empty version
    // leaves no file at all.
    std::filesystem::remove(file, ignored);
    if (version.empty()) return;
    std::ofstream out(file);
    out << "[SOFTWARE\\VORAN\\QUILLON\\TarnwickClient]\nversion=" << version << "\n";
}

// The XML is built as UTF-8 text and converted to CP932 on write to match its Shift_JIS
// declaration; host, loginUser and more are inserted as given, so callers pass text that is
// already valid inside the XML.
void writeClientConfig(const std::string& host, int port, const std::string& more, const std::string& loginUser) {
    const std::string document = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><login save=\"false\" "
                                 "user=\"" + loginUser + "\" passwd=\"\"/><server name=\"" + host + "\" port=\"" + std::to_string(port) +
                                 "\"/><Log Level=\"4\"/>" + more + "</kelvane>\n";
    std::filesystem::create_directories(configPath().parent_path());
    // Binary mode writes the converted bytes unchanged, and trunc replaces any earlier
    // configuration.
    std::ofstream out(configPath(), std::ios::binary | std::ios::trunc);
    out << dav::utf8ToCp932(document);
}

// The lambda captures this, which is why copying is deleted; the handler it replaced is kept in
// m_previous for the destructor to restore, so nested recorders must end in reverse order.
MessageBoxRecorder::MessageBoxRecorder()
    : m_previous(twplatform::setMessageBoxHandler(
          [this](const twplatform::MessageBoxRequest& request) { return Answer_(request); })) {}

MessageBoxRecorder::~MessageBoxRecorder() { twplatform::setMessageBoxHandler(m_previous); }

// Every box is recorded. An Ok-only box answers Ok at once, without running the pending action or
// using a queued answer. Any other box first runs the whileNextQuestion action, then takes the
// oldest queued answer, or with none queued gives Ok for OkCancel and Yes otherwise; after two
// answerNext(No) calls, three YesNo boxes get No, No, Yes.
twplatform::MessageResult MessageBoxRecorder::Answer_(const twplatform::MessageBoxRequest& request) {
    m_boxes.push_back({request.text, request.icon, request.buttons, request.defaultButton});
    if (request.buttons == twplatform::MessageButtons::Ok) return twplatform::MessageResult::Ok;
    // exchange clears the member before calling it, so an action that itself raises a question box
    // cannot run again.
    if (m_whileQuestion) std::exchange(m_whileQuestion, nullptr)();
    if (m_answers.empty()) {
        return request.buttons == twplatform::MessageButtons::OkCancel ? twplatform::MessageResult::Ok
                                                                        : twplatform::MessageResult::Yes;
    }
    const twplatform::MessageResult answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}

std::vector<std::string> MessageBoxRecorder::texts() const {
    std::vector<std::string> texts;
    for (const Box& box : m_boxes) texts.push_back(box.text);
    return texts;
}

// An exact, whole-text comparison against every recorded box.
bool MessageBoxRecorder::saw(const std::string& text) const {
    for (const Box& box : m_boxes) {
        if (box.text == text) return true;
    }
    return false;
}

// Passes all five of /DIS, /DRW, /DEP, /USR and /PAS, the combination commandLine_data expects to
// give start mode 1; extra arguments follow them, and the result is InitInstance's.
bool startSignedIn(client::CNUXApp& app, const std::string& user, const std::string& password,
                   const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"/DIS", "dis.xml", "/DRW", "drw.xml", "/DEP", "dep.xml",
                                          "/USR", user,      "/PAS", password};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return app.InitInstance(arguments);
}

void saveScreenshot(QWidget& widget, const std::string& name) {
    // The folder comes from the TARNWICK_SCREENSHOT_DIR macro and is created if missing.
    const std::filesystem::path folder = TARNWICK_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

}  // namespace client_test
