// On a screen smaller than 1024 × 768 the client refuses to start (this program's
// offscreen screen is 1023 × 768).

#include <QtTest>

#include "ClientHarness.h"
#include "shell/CNUXApp.h"

class ResolutionTest : public QObject {
    Q_OBJECT
public:
    explicit ResolutionTest(client::CNUXApp& app) : m_app(app) {}

private Q_SLOTS:
    void aSmallScreenRefusesToStart() {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1023, 768));
        client_test::MessageBoxRecorder boxes;
        QVERIFY(!client_test::startSignedIn(m_app, "admin", "admin"));
        QCOMPARE(boxes.texts(), std::vector<std::string>({"解像度1024x768以上で起動してください。"}));
        QVERIFY(m_app.mainFrame() == nullptr);
    }

private:
    client::CNUXApp& m_app;
};

CLIENT_TEST_MAIN(ResolutionTest)
#include "ResolutionTest.moc"
