// What the model asks of a server working with the QUILLON document server: the role of
// the user for a distribution pattern, and the paper sizes of document-server drawings.
// The reference server does not stand in for QUILLON, so a scripted server answers each
// exchange in turn; the tests also check which exchanges were made.

#include <gtest/gtest.h>

#include "PlotFileFixture.h"
#include "core/protocol/ScriptedServer.h"
#include "dav/GfxEncoding.h"
#include "jobcore/CRequest.h"
#include "support/ClientHome.h"

namespace {

using plotfile_test::Drawing;
using plotfile_test::PlotRun;
using plotfile_test::PlotXml;

// Reply children are converted from UTF-8 to CP932 before they are queued, so the Japanese text in
// the scripted answers goes out in CP932.
twtest::ScriptedReply Success(const std::string& children = {}) {
    return twtest::successReply(dav::utf8ToCp932(children));
}

// The answer to the mode exchange (getxmlparts in the expected list) that puts the server in
// QUILLON cooperation.
const std::string kQuillonMode = "<SystemCoope CoopName=\"QUILLON\"/>";
// A department record with ObjectID 11 and CopyNum 2. The pattern whose GroupID is 11 refers to
// it, and its Copies of "2" comes from here.
const std::string kDepartment =
    "<record GroupID=\"設計部\" ObjectID=\"11\" CopyNum=\"2\" JobUnit=\"0\" PrintSort=\"0\" HaihuFile=\"\"/>";

class QuillonServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tarnwick_test::useTemporaryClientHome(); }

    // Each test gets a fresh scripted server and a request connected to its port, with GUI mode
    // off.
    void SetUp() override {
        m_request.connect("127.0.0.1", m_server.port());
        m_request.putGUImode(false);
    }

    // Converts with the replies given, then every exchange answered with nothing.
    PlotRun Convert(const std::string& xml, const std::vector<twtest::ScriptedReply>& replies,
                    const std::function<void(CGfxNodeExForPlotFile&)>& configure = {}) {
        for (const auto& reply : replies) m_server.enqueue(reply);
        return plotfile_test::RunPlot(m_folder, xml, &m_request, [&](CGfxNodeExForPlotFile& model) {
            // The user name is set before `configure` runs, so a test can still override it.
            model.SetUserName("yamada");
            if (configure) configure(model);
        });
    }

    // The exchanges a department with no options, stamps or printers costs.
    static std::vector<std::string> EmptyDepartmentExchanges(bool withFreeSizes) {
        // The department exchanges are four item_list calls, or five when free sizes are also
        // fetched; the third call is inserted in the middle.
        std::vector<std::string> services{"item_list", "item_list"};
        if (withFreeSizes) services.push_back("item_list");
        services.insert(services.end(), {"item_list", "item_list"});
        return services;
    }

    twtest::ScriptedServer m_server;
    CRequest m_request;
    plotfile_test::TemporaryFolder m_folder;
};

// The logon result gives UserID "Q:42", and two records share the pattern name. The record with
// OwnerID 42 supplies UniqueID "7", and the shown pattern joins the name, the shared marker and
// the owner's name from getquillonusername. Its group, ObjectID 11, becomes the one department,
// with Copies "2".
TEST_F(QuillonServer, AnAdministratorSeesThePatternsOwner) {
    const std::string drawing = Drawing(m_folder.file("a.tif"), "1");
    tarnwick_test::writeFile(m_folder.file("a.tif"), "drawing");
    const PlotRun run = Convert(
        PlotXml("<DistributionPattern>共有図</DistributionPattern>", drawing),
        {Success(kQuillonMode),
         Success("<LogonResult Role=\"1\" UserID=\"Q:42\" Organization=\"設計\"/><QuillonMessage ErrCode=\"0\"/>"),
         Success("<record PatternID=\"共有図\" UniqueID=\"7\" GroupID=\"11\" OwnerID=\"42\"/>"
                 "<record PatternID=\"共有図\" UniqueID=\"8\" GroupID=\"12\" OwnerID=\"43\"/>"),
         Success(kDepartment), Success("<UserInfoResult UserName=\"山田 太郎\"/><QuillonMessage ErrCode=\"0\"/>")});
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_EQ(run.model->GetDistributionPattern(), "共有図 共有 山田 太郎");
    EXPECT_EQ(run.model->GetDistributionPatternUniqueID(), "7");
    ASSERT_EQ(run.model->GetOriginalDepartment()->getChildSize(), 1);
    EXPECT_EQ(run.model->GetOriginalDepartment()->getChild("OutputControl/BasicInformation")->getAttrOr("Copies"), "2");

    std::vector<std::string> expected{"getxmlparts", "getuserinformation", "item_list", "item_list",
                                      "getquillonusername"};
    for (const std::string& service : EmptyDepartmentExchanges(true)) expected.push_back(service);
    EXPECT_EQ(m_server.services(), expected);
}

// Only two replies are queued: a logon result with role -1, or a nonzero ErrCode, stops the
// conversion after the user-information exchange, with a level-1 message.
TEST_F(QuillonServer, AUserWithoutAValidRoleOrWithAQuillonErrorGetsNoPattern) {
    const struct {
        std::string answer;
        std::string message;
    } cases[] = {{"<LogonResult Role=\"-1\" UserID=\"Q:42\"/><QuillonMessage ErrCode=\"0\"/>",
                  "タグ <PlotControl> : <DistributionPattern>  : QUILLON サーバ側に異常があります : "
                  "ユーザーの役割が有効でない。"},
                 {"<QuillonMessage ErrCode=\"104\"/>",
                  "タグ <PlotControl> : <DistributionPattern>  : QUILLON サーバ側に異常があります : ErrCode=104"}};
    for (const auto& c : cases) {
        const PlotRun run = Convert(PlotXml("<DistributionPattern>共有図</DistributionPattern>", ""),
                                    {Success(kQuillonMode), Success(c.answer)});
        EXPECT_EQ(run.converted, 0);
        EXPECT_TRUE(run.LoggedAt(1, c.message)) << run.log;
    }
}

TEST_F(QuillonServer, AnUnknownCooperationModeGetsNoPattern) {
    const PlotRun run = Convert(PlotXml("<DistributionPattern>共有図</DistributionPattern>", ""),
                                {Success("<SystemCoope CoopName=\"NONE\"/>")});
    EXPECT_EQ(run.converted, 0);
    EXPECT_TRUE(run.LoggedAt(1,
                             "タグ <PlotControl> : <DistributionPattern>  : システム連携の状態が取得できません。"
                             "サーバ側に異常があります。"))
        << run.log;
    // With an unknown CoopName, the conversion stops after the mode exchange and asks nothing
    // more.
    EXPECT_EQ(m_server.requestCount(), 1U);
}

// The first two drawings share one set of document-server ids, but the answer measures only
// SerialNo 5 and also lists an unknown SerialNo 9, which is logged at level 2. The dxf drawing has
// no PortraitType, so it is never asked about.
TEST_F(QuillonServer, DocumentServerDrawingsAreMeasuredInOneRequest) {
    const std::string ids =
        " IsQuillon=\"TRUE\" DeploymentId=\"D5\" EntryId=\"E5\" FolderId=\"F5\" PortraitType=\"tiff\"";
    const std::string drawings =
        Drawing("big.tif", "5", ids) + Drawing("small.pdf", "6", ids) +
        Drawing("other.dxf", "7", " IsQuillon=\"TRUE\" DeploymentId=\"D7\" EntryId=\"E7\" FolderId=\"F7\"");
    // The replies follow the order the conversion makes its exchanges: first the department lookup
    // and its exchanges, then the mode, and then the single size request.
    std::vector<twtest::ScriptedReply> replies{Success(kDepartment)};
    for (std::size_t i = 0; i < EmptyDepartmentExchanges(true).size(); ++i) replies.push_back(Success());
    replies.push_back(Success(kQuillonMode));
    replies.push_back(
        Success("<FileInfo SerialNo=\"5\" Xmm=\"841\" Ymm=\"594\"/><FileInfo SerialNo=\"9\" Xmm=\"1\" Ymm=\"1\"/>"
                "<QuillonMessage ErrCode=\"0\"/>"));
    const PlotRun run = Convert(PlotXml("", drawings, plotfile_test::Departments({"設計部"})), replies,
                                [](CGfxNodeExForPlotFile& model) {
                                    model.SetCheckExtArray("tif,pdf,dxf");
                                    model.SetExecuteNUXFlag(true);
                                    model.SetIsGetPaperSize(0);
                                });
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_TRUE(run.model->IsHaveQuillonData());
    const GfxNode& list = *run.model->GetDrawingList();
    ASSERT_NE(list.getChild(0)->getChild("OriginalSize"), nullptr);
    EXPECT_EQ(list.getChild(0)->getChild("OriginalSize")->getAttrOr("Xmm"), "841");
    EXPECT_EQ(list.getChild(1)->getChild("OriginalSize"), nullptr);
    EXPECT_EQ(list.getChild(2)->getChild("OriginalSize"), nullptr);
    EXPECT_TRUE(
        run.LoggedAt(2, "QUILLON から取得した用紙サイズの設定処理に失敗しました。<SerialNo> ノードが不正な状態です"))
        << run.log;

    const auto services = m_server.services();
    ASSERT_FALSE(services.empty());
    EXPECT_EQ(services.back(), "getquillonfileheightwidth");
    const GfxNode* asked = m_server.request(m_server.requestCount() - 1).request();
    ASSERT_NE(asked, nullptr);
    std::vector<std::string> files;
    // Only the FileInfo children of the last request are collected; its other children are
    // skipped. Each entry is written as SerialNo:EntryID:DeploymentID.
    for (int i = 0; i < asked->getChildSize(); ++i) {
        const GfxNode& file = *asked->getChild(i);
        if (file.getName() != "FileInfo") continue;
        files.push_back(file.getAttrOr("SerialNo") + ":" + file.getAttrOr("EntryID") + ":" +
                        file.getAttrOr("DeploymentID"));
    }
    EXPECT_EQ(files, (std::vector<std::string>{"5:E5:D5", "6:E5:D5"}));
}

}  // namespace
