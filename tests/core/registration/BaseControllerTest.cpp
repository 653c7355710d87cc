// The controller base: qualified names, the sign-in identity, signing in from a client
// configuration file against the real tarnwickd, and the server-side lock.

#include <gtest/gtest.h>

#include "support/RegistrationTestSupport.h"
#include "dav/GfxException.h"
#include "jobcore/CBaseController.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"

namespace registration_test {
namespace {

// getTableName gives the text before the first dot and getFieldName the text after it, or nullopt
// when there is no dot. ".x" gives an empty table and "x".
TEST(BaseControllerNames, QualifiedColumnsSplitAtTheFirstDot) {
    const CBaseController controller;
    struct Case {
        const char* qualified;
        const char* table;
        std::optional<std::string> field;
    };
    for (const Case& c : {Case{"t_file.ObjectID", "t_file", "ObjectID"}, Case{"header.a.b", "header", "a.b"},
                          Case{"printer", "printer", std::nullopt}, Case{".x", "", "x"}}) {
        EXPECT_EQ(controller.getTableName(c.qualified), c.table) << c.qualified;
        EXPECT_EQ(controller.getFieldName(c.qualified), c.field) << c.qualified;
    }
}

// An empty text leaves the stored login id or password as it was; before any put the login id is
// nullopt.
TEST(BaseControllerIdentity, AnEmptyTextKeepsWhatWasStored) {
    CBaseController controller;
    EXPECT_EQ(controller.getLoginID(), std::nullopt);
    controller.putLoginID("user1");
    controller.putLoginID("");
    EXPECT_EQ(controller.getLoginID(), "user1");
    controller.putPassword("pass1");
    controller.putPassword("");
    EXPECT_EQ(controller.getPassword(), "pass1");
}

// The configuration file holds the encoded form. The sign-in test below then expects getPassword
// to return the plain "pass1", so Init decodes it.
std::string encodedPassword(const char* plain) {
    const char* cursor = plain;
    return CPasswd::encode(cursor).get();
}

// A client configuration in a temporary folder naming the demo server.
class BaseControllerSignIn : public ::testing::Test {
protected:
    // A shared DemoServer that cannot start fails the assertion and ends SetUp, so the test body
    // does not run against a null server.
    void SetUp() override {
        home = tarnwick_test::useTemporaryClientHome();
        ASSERT_NO_THROW(server = &tarnwick_test::DemoServer::shared());
    }

    // Each call writes a fresh numbered file (signin-1.xml, signin-2.xml, ...) so files in one
    // test never overwrite each other. The user and password are inserted into the attributes
    // unescaped.
    std::string configuration(const std::string& user, const std::string& password) {
        const auto path = home / ("signin-" + std::to_string(++files) + ".xml");
        tarnwick_test::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kelvane><server name=\"127.0.0.1\" port=\"" +
                                           std::to_string(server->port()) + "\"/><login user=\"" + user +
                                           "\" passwd=\"" + password + "\"/></kelvane>\n");
        return path.string();
    }

    std::filesystem::path home;
    tarnwick_test::DemoServer* server = nullptr;
    int files = 0;
};

// Init with false sets GUI mode off on both the controller and its request. It creates both
// request objects, using the port named in the file; Term clears both.
TEST_F(BaseControllerSignIn, InitSignsInFromTheFileAndTermSignsOut) {
    CBaseController controller;
    ASSERT_NO_THROW(controller.Init(false, configuration("user1", encodedPassword("pass1"))));
    ASSERT_NE(controller.getRequest(), nullptr);
    ASSERT_NE(controller.getRequest2(), nullptr);
    EXPECT_FALSE(controller.getGUImode());
    EXPECT_FALSE(controller.getRequest()->getGUImode());
    EXPECT_TRUE(controller.getRequest()->getSessionId().has_value());
    EXPECT_EQ(controller.getRequest2()->getPortNo(), server->port());
    EXPECT_EQ(controller.getLoginID(), "user1");
    EXPECT_EQ(controller.getPassword(), "pass1");
    // The session works: the server lock is taken and given back.
    EXPECT_NO_THROW(controller.Lock());
    EXPECT_NO_THROW(controller.Unlock());

    EXPECT_NO_THROW(controller.Term());
    EXPECT_EQ(controller.getRequest(), nullptr);
    EXPECT_EQ(controller.getRequest2(), nullptr);
}

// With a login id and password already stored, Init succeeds even though the file's values are
// empty, and the session can take and release the lock.
TEST_F(BaseControllerSignIn, AStoredLoginIdIsNotReadFromTheFile) {
    CBaseController controller;
    controller.putLoginID("admin");
    controller.putPassword("admin");
    ASSERT_NO_THROW(controller.Init(false, configuration("", "")));
    EXPECT_NO_THROW(controller.Lock());  // signed in as admin: the session is live
    EXPECT_NO_THROW(controller.Unlock());
    controller.Term();
}

// Each missing value is refused with its own message, and the failed Init leaves no request
// behind.
TEST_F(BaseControllerSignIn, AMissingLoginIdOrPasswordIsRefused) {
    struct Case {
        std::string user;
        std::string password;
        const char* failure;
    };
    for (const Case& c : {Case{"", encodedPassword("pass1"), "ログインＩＤが設定されていません。"},
                          Case{"user1", "", "パスワードが設定されていません。"}}) {
        CBaseController controller;
        try {
            controller.Init(false, configuration(c.user, c.password));
            ADD_FAILURE() << "signed in without " << c.failure;
        } catch (const GfxException& caught) {
            EXPECT_STREQ(caught.getErrorMessage(), c.failure);
        }
        EXPECT_EQ(controller.getRequest(), nullptr);
    }
}

// Another session holds the lock first. Without a request the controller's Lock fails with errno
// 10000. With a session of its own it fails with the same errno and the lock text, until the other
// session unlocks.
TEST_F(BaseControllerSignIn, ALockHeldByAnotherSessionIsRefusedWithTheRequestsText) {
    DemoSession other(server->port(), "admin", "admin");
    other.request().lock();
    CBaseController controller;
    try {
        controller.Lock();
        ADD_FAILURE() << "locked without a session";
    } catch (const GfxException& caught) {
        EXPECT_EQ(caught.getErrno(), 10000);
    }

    DemoSession mine(server->port(), "user1", "pass1");
    controller.putRequest(&mine.request());
    try {
        controller.Lock();
        ADD_FAILURE() << "took a lock another session holds";
    } catch (const GfxException& caught) {
        EXPECT_EQ(caught.getErrno(), 10000);
        EXPECT_STREQ(caught.getErrorMessage(), "データベースのロックでエラーが発生しました。");
    }
    other.request().unlock();
    EXPECT_NO_THROW(controller.Lock());
    EXPECT_NO_THROW(controller.Unlock());
}

}  // namespace
}  // namespace registration_test
