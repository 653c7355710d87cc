// Signing in through the document server and asking it about its people and
// classes, with the project's CRequest and CRequest2 against the demo in mode QUILLON.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "DocumentServerClient.h"
#include "jobcore/CRequest.h"

namespace quillon_test {
namespace {

struct SignInCase {
    const char* name;
    const char* user;
    const char* password;
    int retcode;
    const char* message;
};

class DocumentServerSignIn : public ::testing::TestWithParam<SignInCase> {};

TEST_P(DocumentServerSignIn, AnswersWithTheRetcodeTheClientsJudgeBy) {
    const SignInCase& c = GetParam();
    // Every case, refused ones included, expects success "true". The retcode and the errCode text
    // must carry the same number.
    const auto answer = documentServer()->loginQuillon(c.user, c.password);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answerOf(*answer).getAttrOr("success"), "true");  // read by the clients, so delivered
    EXPECT_EQ(retcodeOf(*answer), c.retcode);
    EXPECT_EQ(errCodeOf(*answer), std::to_string(c.retcode));
    EXPECT_EQ(messageOf(*answer), c.message);
}

// Login names are compared with case, so QUSER fails. An empty password and an unknown user get
// the same 102 message as a wrong password.
INSTANTIATE_TEST_SUITE_P(
    DemoUsers, DocumentServerSignIn,
    ::testing::Values(SignInCase{"Administrator", "qadmin", "qadmin", 0, ""},
                      SignInCase{"GeneralUser", "quser", "quser", 0, ""},
                      SignInCase{"RefusedRole", "qbad", "qbad", 103, "ユーザーの役割が有効なものではありません。"},
                      SignInCase{"WrongPassword", "quser", "qadmin", 102, "ユーザー名またはパスワードが正しくありません。"},
                      SignInCase{"EmptyPassword", "quser", "", 102, "ユーザー名またはパスワードが正しくありません。"},
                      SignInCase{"UnknownUser", "nobody", "quser", 102, "ユーザー名またはパスワードが正しくありません。"},
                      SignInCase{"NameCaseMatters", "QUSER", "quser", 102, "ユーザー名またはパスワードが正しくありません。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentServerDatabaseAccount, OpensThePlotDatabaseWithTheAccountOfQuillonConfig) {
    // A fresh client home is set up before the raw CRequest connects.
    tarnwick_test::useTemporaryClientHome();
    CRequest request;
    request.connect("127.0.0.1", quillonServer().port());
    request.putGUImode(false);
    const auto config = request.GetServerXMLData("QuillonConfig");
    ASSERT_NE(config, nullptr);
    const GfxNode* account = config->getChild("wps/answer/QuillonConfig");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getAttrOr("DataForm"), "SHOW");
    // The database account comes from the DBUser and DBPassword that QuillonConfig delivered. The
    // third argument is passed as it stands.
    const auto signIn = request.loginDBToQuillon(account->getAttrOr("DBUser"), account->getAttrOr("DBPassword"), "tyk:0473");
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(answerOf(*signIn).getAttrOr("success"), "true") << signIn->getXml();
    EXPECT_NE(request.logout(), nullptr);

    // After logout the same connection still answers GetServerXMLData, here reporting CoopName
    // QUILLON.
    const auto mode = request.GetServerXMLData("SystemCoope");
    EXPECT_EQ(mode->getChild("wps/answer/SystemCoope")->getAttrOr("CoopName"), "QUILLON");
}

struct UserCase {
    const char* login;
    const char* role;
    const char* userId;
    const char* organization;
    const char* fullName;
};

class DocumentServerUser : public ::testing::TestWithParam<UserCase> {};

// The identity the client loads after signing in: role, the id after ":" and the
// organisation, then the full name from that id.
TEST_P(DocumentServerUser, InformationAndNameFromTheId) {
    const UserCase& c = GetParam();
    const auto request = documentServer();
    const auto information = request->getQuillonUserInformation(c.login);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(errCodeOf(*information), "0");
    const GfxNode* result = information->getChild("wps/answer/LogonResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getAttrOr("Role"), c.role);
    EXPECT_EQ(result->getAttrOr("UserID"), c.userId);
    EXPECT_EQ(result->getAttrOr("Organization"), c.organization);

    const std::string id = result->getAttrOr("UserID");
    // The number after the colon is the id the name query takes: "USR:1002" has its colon at 3, so
    // substr(4) is "1002" and gives 1002.
    const auto name = request->getQuillonUserName(std::stol(id.substr(id.find(':') + 1)));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(errCodeOf(*name), "0");
    ASSERT_NE(name->getChild("wps/answer/UserInfoResult"), nullptr);
    EXPECT_EQ(name->getChild("wps/answer/UserInfoResult")->getAttrOr("UserName"), c.fullName);
}

// qbad's role -1 is the one that sign-in refuses with 103.
INSTANTIATE_TEST_SUITE_P(DemoUsers, DocumentServerUser,
                         ::testing::Values(UserCase{"qadmin", "1", "USR:1001", "設計部", "管理者Q"},
                                           UserCase{"quser", "0", "USR:1002", "製造部", "一般ユーザーQ"},
                                           UserCase{"qbad", "-1", "USR:1003", "製造部", "停止ユーザーQ"}),
                         [](const auto& info) { return std::string(info.param.login); });

// An unknown login gives 101 and an unknown numeric id gives 105. Both messages repeat the value
// asked for.
TEST(DocumentServerPeople, UnknownNamesAndIdsAreRefusedWithAReason) {
    const auto request = documentServer();
    const auto information = request->getQuillonUserInformation("nobody");
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->getChild("wps/answer/LogonResult"), nullptr);
    EXPECT_EQ(errCodeOf(*information), "101");
    EXPECT_NE(messageOf(*information).find("nobody"), std::string::npos);

    const auto name = request->getQuillonUserName(4242);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getChild("wps/answer/UserInfoResult"), nullptr);
    EXPECT_EQ(errCodeOf(*name), "105");
    EXPECT_NE(messageOf(*name).find("4242"), std::string::npos);
}

// Names the clients refuse to show come back as the document server's code 104,
// which the print tool and the client turn into their own texts.
TEST(DocumentServerPeople, RefusedCharactersInOrganisationOrFullNameGiveCode104) {
    // This test uses its own server, so the odd rows do not reach the shared demo. Organisation
    // 9's name contains < and >, and '' in the SQL stores the full name O'Brien.
    const tarnwick_test::DemoServer server(std::vector<std::string>{"--mode", "quillon"}, [](const auto& data) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "tarnwick.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "INSERT INTO ds_organization (OrganizationID, Name) VALUES (9, '<試作>部');"
                               "INSERT INTO ds_user (UserID, LoginName, FullName, PasswordHash, RoleID, OrganizationID) "
                               "VALUES (2001, 'odd1', 'ふつう', 'x', 2, 9), (2002, 'odd2', 'O''Brien', 'x', 2, 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    });
    const auto request = documentServer(server.port());
    const auto organisation = request->getQuillonUserInformation("odd1");
    ASSERT_NE(organisation, nullptr);
    // odd1's own full name is plain; its organisation name alone makes the information answer 104.
    EXPECT_EQ(errCodeOf(*organisation), "104");
    EXPECT_EQ(organisation->getChild("wps/answer/LogonResult"), nullptr);

    const auto information = request->getQuillonUserInformation("odd2");
    ASSERT_NE(information, nullptr);
    // odd2 belongs to organisation 1, so the information answer is 0. Only its full name, asked
    // for by id, gives 104.
    EXPECT_EQ(errCodeOf(*information), "0");
    const auto fullName = request->getQuillonUserName(2002);
    ASSERT_NE(fullName, nullptr);
    EXPECT_EQ(errCodeOf(*fullName), "104");
    EXPECT_EQ(fullName->getChild("wps/answer/UserInfoResult"), nullptr);
}

TEST(DocumentServerPeople, NameListGivesEveryIdAskedForAndMarksUnknownOnes) {
    GfxNode list(GfxNode::kElement, "UserList");
    // The ids are a plain number, a USR: form, an unknown number and a non-number. Both known
    // forms are expected to resolve; the other two come back with an empty name and Found 0, one
    // entry per id, in the order asked.
    for (const char* id : {"1002", "USR:1001", "77", "x"}) list.spawn("UserInfo")->setAttr("UserID", id);
    const auto answer = documentServer()->getQuillonUserNameList(list);
    ASSERT_NE(answer, nullptr);
    const GfxNode* names = answer->getChild("wps/answer/UserNameList");
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->getChildSize(), 4);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"一般ユーザーQ", "1"}, {"管理者Q", "1"}, {"", "0"}, {"", "0"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(names->getChild(i)->getAttrOr("UserName"), expected[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(names->getChild(i)->getAttrOr("Found"), expected[static_cast<std::size_t>(i)].second) << i;
    }
}

TEST(DocumentServerPeople, OrganisationsAndUsersForTheJobFilter) {
    const auto answer = documentServer()->getQuillonUserAndOrganizationList();
    ASSERT_NE(answer, nullptr);
    const GfxNode* organizations = answer->getChild("wps/answer/Organizations");
    const GfxNode* users = answer->getChild("wps/answer/Users");
    ASSERT_NE(organizations, nullptr);
    ASSERT_NE(users, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < organizations->getChildSize(); ++i) names.push_back(organizations->getChild(i)->getAttrOr("Name"));
    // The organisations come back in the order 製造部, 設計部.
    EXPECT_EQ(names, (std::vector<std::string>{"製造部", "設計部"}));
    names.clear();
    for (int i = 0; i < users->getChildSize(); ++i) names.push_back(users->getChild(i)->getAttrOr("Name"));
    // The users come back in the order of their ids 1001 to 1003.
    EXPECT_EQ(names, (std::vector<std::string>{"qadmin", "quser", "qbad"}));
    EXPECT_EQ(users->getChild(1)->getAttrOr("FullName"), "一般ユーザーQ");
    EXPECT_EQ(users->getChild(1)->getAttrOr("UserID"), "USR:1002");
}

TEST(DocumentServerClasses, ClassListGivesKeysWithTheirTypesAndTheStates) {
    const auto answer = documentServer()->getQuillonclasslist();
    ASSERT_NE(answer, nullptr);
    const GfxNode* info = answer->getChild("wps/answer/QuillonClassInfo");
    ASSERT_NE(info, nullptr);
    const GfxNode* drawingClass = info->getChild("Class", "Alias", "図面");
    ASSERT_NE(drawingClass, nullptr);
    std::vector<std::string> keys;
    std::vector<std::string> states;
    // Under Class, AttributeList and LifeCycle children are picked by name; any other child is
    // skipped.
    for (int i = 0; i < drawingClass->getChildSize(); ++i) {
        const GfxNode* child = drawingClass->getChild(i);
        if (child->getName() == "AttributeList") keys.push_back(child->getAttrOr("Alias") + ":" + child->getAttrOr("DataType"));
        if (child->getName() == "LifeCycle") states.push_back(child->getAttrOr("Alias"));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"図面番号:STRING", "品名:STRING", "改訂:NUMBER", "作成日:DATE"}));
    EXPECT_EQ(states, (std::vector<std::string>{"作成中", "承認済", "廃止"}));
}

}  // namespace
}  // namespace quillon_test
