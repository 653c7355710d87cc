#pragma once
// What the client's tests share: a temporary client home, the configuration file
// pointing at a test server, a recorder in place of message boxes, a way to act on a
// modal dialog while the code under test waits in it, and screenshots.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "twplatform/MessageBox.h"



namespace client {
class CNUXApp;
}

namespace client_test {

// Sets up the process's client home (user folder, data folder, registry file), once.
void prepareClientEnvironment();
const std::filesystem::path& clientHome();
std::filesystem::path configPath();
// Writes the client's registry file; an empty version removes it.
void writeClientVersion(const std::string& version);

// TarnwickClient.xml (Shift_JIS) naming the server and the remembered login user; `more`
// is inserted into kelvane.
void writeClientConfig(const std::string& host, int port, const std::string& more = {},
                       const std::string& loginUser = {});

// Answers message boxes instead of showing them and keeps what they said.
class MessageBoxRecorder {
public:
    struct Box {
        std::string text;
        twplatform::MessageIcon icon;
        twplatform::MessageButtons buttons;
        std::optional<twplatform::MessageResult> defaultButton;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // The answer to the next question box (Yes/No/Cancel boxes answer Yes otherwise).
    void answerNext(twplatform::MessageResult answer) { m_answers.push_back(answer); }
    // Runs once while the next question box is on the screen, before it is answered.
    void whileNextQuestion(std::function<void()> action) { m_whileQuestion = std::move(action); }
    const std::vector<Box>& boxes() const { return m_boxes; }
    std::vector<std::string> texts() const;
    bool saw(const std::string& text) const;
    void clear() { m_boxes.clear(); }

private:
    twplatform::MessageResult Answer_(const twplatform::MessageBoxRequest& request);

    std::vector<Box> m_boxes;
    std::vector<twplatform::MessageResult> m_answers;
    std::function<void()> m_whileQuestion;
    twplatform::MessageBoxHandler m_previous;
};

// Runs act once a dialog of type Dialog is the active modal widget (polled every 10 ms,
// for at most 20 s). The flag turns true when it ran.
template <class Dialog>
std::shared_ptr<bool> whenModal(std::function<void(Dialog&)> act) {
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer();
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), ran, tries] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr && ++*tries < 2000) return;
        timer->stop();
        timer->deleteLater();
        if (dialog == nullptr) return;
        *ran = true;
        act(*dialog);
    });
    timer->start(10);
    return ran;
}

// The client started in hand-over mode (start mode 1) as the user, no dialog.
bool startSignedIn(client::CNUXApp& app, const std::string& user, const std::string& password,
                   const std::vector<std::string>& more = {});

// Saves the widget's picture as <build>/client-screenshots/<name>.png.
void saveScreenshot(QWidget& widget, const std::string& name);

// The child of the window with that object name, or null.
template <class Widget>
Widget* find(QWidget& parent, const char* objectName) {
    return parent.findChild<Widget*>(QString::fromUtf8(objectName));
}

}  // namespace client_test

// main() of a client test program: the client home, then the application object the
// client runs on, then the test object. A message box no test expected is written to
// standard error and answered with its default instead of waiting for a click.
#define CLIENT_TEST_MAIN(TestClass)                   \
    int main(int argc, char** argv) {                 \
        client_test::prepareClientEnvironment();      \
        client::CNUXApp app(argc, argv);              \
        twplatform::setMessageBoxHandler({});         \
        TestClass test(app);                          \
        return QTest::qExec(&test, argc, argv);       \
    }
