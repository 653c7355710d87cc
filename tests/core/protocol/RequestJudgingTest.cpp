// How CRequest judges answers: strictly (exactly "true"), leniently (only "false"
// fails, 90011 answers anyway), and what becomes of answers that are not answers.

#include <gtest/gtest.h>

#include <string>

#include "RequestFixtures.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"

namespace twtest {
namespace {

// Drives CRequest operations against scripted replies and checks how each one judges the answer.
// Strict operations such as item_list and item_count throw their own text with code 10000 unless
// success is exactly "true". For retcodes 2 and 3 they throw the socket exception instead. Lenient
// ones such as getPrintTypeCounter fail only on "false" and still return the answer for retcode
// 90011. A further suite feeds byte streams that are not valid answers and checks the failure, its
// text and the communication-failure flag.
enum class Outcome { Answer, Failure, SocketFailure };

// One strict row: the answer element's attributes and the outcome they must lead to.
struct StrictCase {
    const char* name;
    std::string attributes;
    Outcome outcome;
};

class StrictJudging : public ScriptedRequestTest, public ::testing::WithParamInterface<StrictCase> {};

TEST_P(StrictJudging, ItemListFailsUnlessSuccessIsExactlyTrue) {
    // answerReply puts these attributes on the answer element; the try block records which of the
    // three outcomes actually happened.
    server.enqueue(answerReply(GetParam().attributes));
    try {
        auto answer = request.item_list("t_header", std::nullopt);
        EXPECT_EQ(GetParam().outcome, Outcome::Answer);
        EXPECT_NE(answer, nullptr);
    } catch (const GfxException& error) {
        EXPECT_EQ(GetParam().outcome, Outcome::Failure);
        // Both exception kinds carry the same code and the operation's own text, never the
        // server's.
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_STREQ(error.getErrorMessage(), "一覧の取得に失敗しました。");
    } catch (const GfxSocketException& error) {
        EXPECT_EQ(GetParam().outcome, Outcome::SocketFailure);
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_STREQ(error.getErrorMessage(), "一覧の取得に失敗しました。");
    }
    // A refusal is the server's word, not a lost connection.
    EXPECT_EQ(request.getCommunicationFailure(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Traced rows: "TRUE" fails because the match is exact; retcodes 2 and 3 become socket failures,
// while retcode 1, a missing retcode, a non-numeric one and a 20-digit one all give the plain
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictJudging,
    ::testing::Values(StrictCase{"True", "success=\"true\"", Outcome::Answer},
                      StrictCase{"UpperCaseTrue", "success=\"TRUE\" retcode=\"0\"", Outcome::Failure},
                      StrictCase{"MissingSuccess", "retcode=\"0\"", Outcome::Failure},
                      StrictCase{"Retcode1", "success=\"false\" retcode=\"1\"", Outcome::Failure},
                      StrictCase{"Retcode2", "success=\"false\" retcode=\"2\"", Outcome::SocketFailure},
                      StrictCase{"Retcode3", "success=\"false\" retcode=\"3\"", Outcome::SocketFailure},
                      StrictCase{"RetcodeNotANumber", "success=\"false\" retcode=\"three\"", Outcome::Failure},
                      StrictCase{"RetcodeMissing", "success=\"false\"", Outcome::Failure},
                      StrictCase{"RetcodeHuge", "success=\"false\" retcode=\"99999999999999999999\"", Outcome::Failure}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedRequestTest, StrictFailureLogsTheServersMessageButThrowsItsOwnText) {
    const SystemLogWatch log;
    // The refusal carries a hex-encoded message, which the client has to decode before it can log
    // it.
    server.enqueue(answerReply("success=\"false\" retcode=\"1\" message=\"" + hexMessage("表がありません") + "\""));
    try {
        request.item_count("t_header", std::string("DeleteFlag=0"));
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_STREQ(error.getErrorMessage(), "件数の取得に失敗しました。");
    }
    // The decoded server text reaches the log at ERROR level even though the exception uses the
    // operation's own text.
    EXPECT_TRUE(log.contains("[ERROR] 表がありません")) << log.newText();
}

TEST_F(ScriptedRequestTest, FailuresReleaseTheTableLock) {
    // Retcode 1 makes lock throw the plain exception and retcode 3 makes unlock throw the socket
    // one, so both failure paths are checked for releasing the lock.
    server.enqueue(answerReply("success=\"false\" retcode=\"1\""));
    server.enqueue(answerReply("success=\"false\" retcode=\"3\""));
    EXPECT_THROW(request.lock(), GfxException);
    EXPECT_THROW(request.unlock(), GfxSocketException);
    // Another thread would wait forever on a lock left behind.
    EXPECT_TRUE(finishesWithin(std::chrono::seconds(10), [this] { request.item_list("t_header", std::nullopt); }));
}

// ---- lenient judging ----

TEST_F(ScriptedRequestTest, PrintTypeCounterReturnsTheAnswerForRetcode90011) {
    server.enqueue(answerReply("success=\"false\" retcode=\"90011\"", "<PrintType Counter=\"7\"/>"));
    auto answer = request.getPrintTypeCounter("K");
    ASSERT_NE(answer, nullptr);
    // The counter in the answer body is still readable although success is false.
    EXPECT_EQ(answer->getChild("wps/answer/PrintType")->getAttrOr("Counter"), "7");
}

struct LenientCase {
    const char* name;
    std::string attributes;
    bool answered;
};

class LenientJudging : public ScriptedRequestTest, public ::testing::WithParamInterface<LenientCase> {};

TEST_P(LenientJudging, PrintTypeCounterFailsOnlyOnFalse) {
    const SystemLogWatch log;
    server.enqueue(answerReply(GetParam().attributes));
    auto answer = request.getPrintTypeCounter("K");
    // A lenient failure returns null rather than throwing, and logs the operation's own text.
    EXPECT_EQ(answer != nullptr, GetParam().answered);
    EXPECT_EQ(log.contains("出図種別カウンタ取得処理に失敗しました。"), !GetParam().answered) << log.newText();
}

// Only the row with lowercase "false" fails; "FALSE", a missing success, and retcode 90011 (even
// with a leading blank) all return the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientJudging,
    ::testing::Values(LenientCase{"True", "success=\"true\"", true},
                      LenientCase{"UpperCaseFalse", "success=\"FALSE\" retcode=\"1\"", true},
                      LenientCase{"MissingSuccess", "retcode=\"1\"", true},
                      LenientCase{"False", "success=\"false\" retcode=\"1\"", false},
                      LenientCase{"Retcode90011", "success=\"false\" retcode=\"90011\"", true},
                      LenientCase{"Retcode90011WithBlank", "success=\"false\" retcode=\" 90011\"", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedRequestTest, ServerXmlPartIsDroppedOnlyWhenTheRefusalExplainsItself) {
    server.enqueue(answerReply("success=\"false\" retcode=\"1\" message=\"" + hexMessage("なし") + "\""));
    server.enqueue(answerReply("success=\"false\" retcode=\"1\""));
    // The same refusal twice: with a message the result is null, without one the answer comes
    // back.
    EXPECT_EQ(request.GetServerXMLData("SystemCoope"), nullptr);
    EXPECT_NE(request.GetServerXMLData("SystemCoope"), nullptr);
}

TEST_F(ScriptedRequestTest, CheckDistFileAnswersFor90011AndNothingForOtherRefusals) {
    server.enqueue(answerReply("success=\"false\" retcode=\"90011\""));
    server.enqueue(answerReply("success=\"false\" retcode=\"5\""));
    EXPECT_NE(request.checkDistFile(std::string("配布票.xls")), nullptr);
    EXPECT_EQ(request.checkDistFile(std::string("配布票.xls")), nullptr);
    // A missing file name returns null without sending anything, so the server sees only the two
    // calls above.
    EXPECT_EQ(request.checkDistFile(std::nullopt), nullptr);
    EXPECT_EQ(server.requestCount(), 2u);
}

// ---- answers that are not answers ----

struct BrokenAnswerCase {
    const char* name;
    std::string bytes;
};

std::string cutFrame() {
    const std::string whole = successReply("<record ObjectID=\"1\"/>").bytes;
    // Keeps the first half, e.g. 100 bytes of a 200-byte frame, so the reply ends mid-frame.
    return whole.substr(0, whole.size() / 2);
}

// A hostile or broken server's answer nested far deeper than any answer: refused by the reader,
// never a stack overflow in the client.
std::string nestedBeyondAnyAnswer() {
    constexpr std::size_t depth = 300000;
    std::string children;
    // Each level adds 3 bytes for the opening tag and 4 for the closing one, so 7 × 300000 = 2.1
    // MB is reserved up front.
    children.reserve(depth * 7);
    for (std::size_t i = 0; i < depth; ++i) children += "<a>";
    for (std::size_t i = 0; i < depth; ++i) children += "</a>";
    return successReply(children).bytes;
}

class BrokenAnswer : public ScriptedRequestTest, public ::testing::WithParamInterface<BrokenAnswerCase> {};

TEST_P(BrokenAnswer, StrictOperationFailsWithItsTextAndRaisesTheFlag) {
    // The raw bytes are sent as they are, with a zero think time.
    server.enqueue(ScriptedReply{GetParam().bytes, {}});
    // Outside GUI mode no box is shown, so only the exception and the flag matter here.
    request.putGUImode(false);
    try {
        request.item_count("t_header", std::nullopt);
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_STREQ(error.getErrorMessage(), "件数の取得に失敗しました。");
    }
    // Unlike a refusal from the server, an unreadable answer counts as a communication failure.
    EXPECT_EQ(request.getCommunicationFailure(), 1);
}

TEST_P(BrokenAnswer, LoginPassesTheCauseOn) {
    server.enqueue(ScriptedReply{GetParam().bytes, {}});
    try {
        request.login("user1", "secret", "tyk:0473");
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_EQ(error.getErrno(), 10000);
        // Login's message names the host and port instead of a fixed text.
        EXPECT_NE(std::string(error.getErrorMessage()).find("127.0.0.1:" + std::to_string(server.port())),
                  std::string::npos)
            << error.getErrorMessage();
    }
    // A failed login leaves the session logged out.
    EXPECT_EQ(request.getLogin(), 0);
}

// The five cases: an empty reply, a truncated frame, an HTTP error line, unterminated XML and
// excessive nesting.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenAnswer,
                         ::testing::Values(BrokenAnswerCase{"Nothing", ""}, BrokenAnswerCase{"CutMidFrame", cutFrame()},
                                           BrokenAnswerCase{"NotAFrame", "HTTP/1.1 400 Bad Request\r\n\r\n"},
                                           BrokenAnswerCase{"NotXml", xmlReply("<wps><answer").bytes},
                                           BrokenAnswerCase{"NestedBeyondAnyAnswer", nestedBeyondAnyAnswer()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedRequestTest, AnswersWithoutAnAnswerElementNeverCrash) {
    const std::string noAnswer = "<?xml version=\"1.0\"?><wps/>";
    // Four identical replies, one for each call below.
    for (int i = 0; i < 4; ++i) server.enqueue(xmlReply(noAnswer));
    request.putGUImode(false);
    EXPECT_THROW(request.item_list("t_header", std::nullopt), GfxException);  // strict: no success
    EXPECT_NE(request.getPrintTypeCounter("K"), nullptr);                     // lenient: not "false"
    auto login = request.login("user1", "secret", "tyk:0473");                // not judged
    ASSERT_NE(login, nullptr);
    // With no answer element there is no session id to keep, yet login still returns the reply.
    EXPECT_FALSE(request.getSessionId().has_value());
    EXPECT_THROW(request.item_getval("t_header", std::nullopt, "Title"), GfxException);
}

}  // namespace
}  // namespace twtest
