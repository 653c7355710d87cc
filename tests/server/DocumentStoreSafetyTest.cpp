// What keeps the document store to itself: password hashes that cannot be read
// back, by neither the clients' SQL nor the record services, and document-server
// services that answer only where the installation cooperates with it.

#include <gtest/gtest.h>

#include "DemoServer.h"
#include "WireClient.h"
#include "docstore/Passwords.h"

namespace tarnwickd::testing {
namespace {

TEST(DocumentStorePasswords, StoredSaltedAndVerifiedWithoutTheTextItself) {
    // Hashing the same text twice gives two different results, neither containing the text, and
    // each still verifies it. A trailing space, or a value that is not a hash, fails.
    const std::string first = docstore::hashPassword("quser");
    const std::string second = docstore::hashPassword("quser");
    EXPECT_EQ(first.find("quser"), std::string::npos);
    EXPECT_NE(first, second);  // salted
    EXPECT_TRUE(docstore::verifyPassword(first, "quser"));
    EXPECT_TRUE(docstore::verifyPassword(second, "quser"));
    EXPECT_FALSE(docstore::verifyPassword(first, "quser "));
    EXPECT_FALSE(docstore::verifyPassword("not a hash", "quser"));
}

TEST(DocumentStorePasswords, ARememberedSignInEndsWithAChangedPassword) {
    docstore::VerifiedPasswords verified;
    const std::string old = docstore::hashPassword("old");
    // The second verify of the same user, hash and text succeeds from memory. A new hash for the
    // user ends the remembered sign-in even when the old text is given.
    EXPECT_TRUE(verified.verify("quser", old, "old"));
    EXPECT_TRUE(verified.verify("quser", old, "old"));  // remembered
    EXPECT_FALSE(verified.verify("quser", old, "other"));
    EXPECT_FALSE(verified.verify("quser", docstore::hashPassword("new"), "old"));
}

// Members start in declaration order, so the server is running on the demo data before port reads
// from it.
class DocumentStoreSafety : public ::testing::Test {
protected:
    DemoDataFolder data;
    RunningServer server{data};
    unsigned short port = server.port();
};

TEST_F(DocumentStoreSafety, ClientStatementsCannotReachTheStoreTables) {
    const auto session = sessionOf(port);
    // Each statement touches a store table: by direct name, inside a subquery or in capitals. Each
    // is refused with retcode 5 rather than run.
    for (const char* statement : {"select * from ds_user", "select count(*) from ds_user",
                                  "select LoginID from t_user where LoginID in (select LoginName from DS_USER)",
                                  "update ds_user set RoleID = 1", "delete from ds_deployment",
                                  "insert into ds_organization (Name) values ('x')"}) {
        auto request = makeRequest("BBS", "execsql", session);
        request.request->spawn("SqlList")->spawn("Sql")->setAttr("value", statement);
        const auto answer = exchange(port, request);
        EXPECT_FALSE(answer.success()) << statement;
        EXPECT_EQ(answer.retcode(), 5) << statement;
    }
    // The record service is refused the same table when it is named as a board.
    auto list = makeRequest("BBS", "item_list", session);
    list.request->spawn("param-list")->spawn("board")->setAttr("name", "ds_user");
    EXPECT_FALSE(exchange(port, list).success());
}

TEST_F(DocumentStoreSafety, DocumentServerServicesNeedTheModeQuillon) {
    // The demo data folder is not in mode QUILLON, so each document-server service answers false
    // with retcode 8 and a message naming the mode.
    for (const char* service : {"logonquillon", "getuserinformation", "searchquillonfile", "outputquillonfile"}) {
        const auto answer = exchange(port, makeRequest("PMSSV", service));
        EXPECT_EQ(answer.attr("success"), "false") << service;
        EXPECT_EQ(answer.retcode(), 8) << service;
        EXPECT_NE(answer.message().find("QUILLON"), std::string::npos) << service;
    }
}

}  // namespace
}  // namespace tarnwickd::testing
