// The answer and batch helpers jobcore offers its programs.

#include <gtest/gtest.h>

#include "dav/GfxHex.h"
#include "dav/GfxNode.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"

namespace {

// Builds a document whose wps/answer element carries the given attributes, the shape the
// CServerAnswer helpers read.
std::unique_ptr<GfxNodeEx> answerWith(const std::vector<std::pair<std::string, std::string>>& attributes) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* answer = document->spawn("wps")->spawn("answer");
    for (const auto& [name, value] : attributes) answer->setAttr(name, value);
    return document;
}

// success="true" counts as succeeded and success="false" as refused; with no success attribute,
// neither holds. The message is stored as a hex dump, and Message must give back the original
// text.
TEST(AnswerHelpersTest, JudgesLikeTheSessionDoes) {
    const auto accepted = answerWith({{"success", "true"}});
    const auto refused = answerWith({{"success", "false"}, {"retcode", "6"}, {"message", gfxHexDump("パスワードが違います")}});
    const auto silent = answerWith({});

    EXPECT_TRUE(CServerAnswer::Succeeded(*accepted));
    EXPECT_FALSE(CServerAnswer::Refused(*accepted));
    EXPECT_TRUE(CServerAnswer::Refused(*refused));
    EXPECT_FALSE(CServerAnswer::Succeeded(*silent));
    EXPECT_FALSE(CServerAnswer::Refused(*silent));
    EXPECT_EQ(CServerAnswer::Retcode(*refused), 6);
    EXPECT_EQ(CServerAnswer::Message(*refused), "パスワードが違います");
    EXPECT_EQ(CServerAnswer::Message(*silent), std::nullopt);
    // An empty node has no answer element, so Element gives null.
    EXPECT_EQ(CServerAnswer::Element(GfxNodeEx()), nullptr);
}

TEST(AnswerHelpersTest, RecordsAreTheRecordElementsInOrder) {
    auto answer = answerWith({{"success", "true"}});
    GfxNode* element = answer->getChild("wps/answer");
    element->spawn("record")->setAttr("ObjectID", "3");
    element->spawn("other");
    element->spawn("record")->setAttr("ObjectID", "1");

    // Only record children come back, in document order; the other element between them is
    // skipped.
    const std::vector<GfxNode*> rows = CServerAnswer::Records(*answer);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->getAttrOr("ObjectID"), "3");
    EXPECT_EQ(rows[1]->getAttrOr("ObjectID"), "1");
    EXPECT_TRUE(CServerAnswer::Records(GfxNodeEx()).empty());
    // ToLong skips leading spaces and stops at the first non-digit, so " -12x" gives -12.
    EXPECT_EQ(CServerAnswer::ToLong(" -12x"), -12);
}

TEST(AnswerHelpersTest, BatchHoldsOneSqlElementPerStatementAndQuotesValues) {
    auto batch = CSqlBatch::Make({"select 1 as One"});
    CSqlBatch::Append(*batch, "select 2 as Two");
    const GfxNode* list = batch->getChild("SqlList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getChildSize(), 2);
    EXPECT_EQ(list->getChild(1)->getName(), "Sql");
    EXPECT_EQ(list->getChild(1)->getAttrOr("value"), "select 2 as Two");

    // Quote doubles each single quote and wraps the result in quotes; Escape only doubles them.
    EXPECT_EQ(CSqlBatch::Quote("O'Neil"), "'O''Neil'");
    EXPECT_EQ(CSqlBatch::Escape("O'Neil"), "O''Neil");
    // Make with no statements still creates an empty SqlList.
    EXPECT_EQ(CSqlBatch::Make({})->getChild("SqlList")->getChildSize(), 0);
}

}  // namespace
