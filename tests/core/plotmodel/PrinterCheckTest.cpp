// CheckExistPrinterInDistributionList against the reference server's demo data:
// 設計部 prints on PLOTTER-A only, 製造部 on PLOTTER-A and PLOTTER-B, both printers of
// the demo's one printer model.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/DemoServer.h"
#include "support/SignedInDemoSuite.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "jobcore/CGfxNodeExForDistributionList.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"

namespace {

// A server whose configuration lists no printer model, so that no printer list comes back.
void RemovePrinterModels(const std::filesystem::path& dataFolder) {
    const std::string serverXml = (dataFolder / "server.xml").string();
    GfxNodeEx document(GfxNode::kDocument);
    GfxSax2(document).parseFile(serverXml);
    if (GfxNode* models = document.getChild("TarnwickServer/Models")) models->clear();
    gfxWriteXmlFile(document, serverXml);
}

// One OutputControl row: a department name and the object keys of its first and second printer. An
// empty key means no printer.
struct Department {
    std::string name;
    std::string printer01Id;
    std::string printer02Id;
};

// Uses the signed-in demo session s_request and server s_server from the base suite. The three
// printer keys are looked up once for all tests.
class PrinterCheck : public tarnwick_test::SignedInDemoSuite {
protected:
    static void SetUpTestSuite() {
        SignedInDemoSuite::SetUpTestSuite();
        // If the base suite could not sign in, the keys stay empty, and the ASSERT_FALSE checks in
        // the first two tests report it.
        if (s_request == nullptr) return;
        s_plotterA = PrinterKey("PLOTTER-A");
        s_plotterB = PrinterKey("PLOTTER-B");
        // Adds a third printer with a model the demo does not offer. Its key makes the
        // unknown-model cases fail.
        s_unknownModel = AddPrinter("PLOTTER-X", "UNKNOWN-MODEL");
    }

    // Returns the ObjectID of the first live printer record with that PrinterID. Returns an empty
    // string when there is no answer or no record.
    static std::string PrinterKey(const std::string& printerId) {
        const auto answer = s_request->item_list("printer", "PrinterID='" + printerId + "' AND DeleteFlag=0");
        const GfxNode* record = answer ? answer->getChild("wps/answer/record") : nullptr;
        return record != nullptr ? record->getAttrOr("ObjectID") : std::string();
    }

    // A printer whose model the server does not offer, as an administrator may have left one.
    static std::string AddPrinter(const std::string& printerId, const std::string& model) {
        (void)AddRecord("printer",
                        {{"PrinterID", printerId}, {"Name", model}, {"DeviceName", model}, {"PrinterType", "0"}});
        // The key is looked up again by PrinterID because AddRecord's answer is discarded.
        return PrinterKey(printerId);
    }

    // Builds an OriginalDepartment element with one OutputControl child per department, in the
    // given order, each carrying Name, Printer01ID and Printer02ID.
    static std::unique_ptr<GfxNodeEx> Departments(const std::vector<Department>& departments) {
        auto original = std::make_unique<GfxNodeEx>(GfxNode::kElement, "OriginalDepartment");
        for (const Department& d : departments) {
            GfxNode* control = original->spawn("OutputControl");
            control->setAttr("Name", d.name);
            control->setAttr("Printer01ID", d.printer01Id);
            control->setAttr("Printer02ID", d.printer02Id);
        }
        return original;
    }

    // passed is the check's return value; number and message receive its out parameters.
    struct Outcome {
        bool passed;
        int number;
        std::string message;
    };

    static Outcome Check(const std::unique_ptr<GfxNodeEx>& departments, int port) { return Check(*departments, port); }
    static Outcome Check(const GfxNode& departments, int port) {
        CRequest2 request2;
        // Each call makes a new CRequest2 connected to the given port, so a test can aim at a
        // second server, as the no-printer-list case does.
        request2.connect("127.0.0.1", port);
        // number starts at 99 and message at "not written", so a result that the check never
        // assigned stands out against the expected values.
        Outcome outcome{false, 99, "not written"};
        outcome.passed = CGfxNodeExForDistributionList::CheckExistPrinterInDistributionList(
            *s_request, request2, departments, outcome.number, outcome.message);
        return outcome;
    }

    static inline std::string s_plotterA;
    static inline std::string s_plotterB;
    static inline std::string s_unknownModel;
};

TEST_F(PrinterCheck, DepartmentsWhosePrintersExistPass) {
    ASSERT_FALSE(s_plotterA.empty());
    ASSERT_FALSE(s_plotterB.empty());
    const Outcome outcome =
        Check(Departments({{"設計部", s_plotterA, ""}, {"製造部", s_plotterA, s_plotterB}}), s_server->port());
    EXPECT_TRUE(outcome.passed);
    // Success reports number -1 and an empty message.
    EXPECT_EQ(outcome.number, -1);
    EXPECT_EQ(outcome.message, "");
}

TEST_F(PrinterCheck, AnUnknownFirstPrinterModelFailsNamingDepartmentAndModel) {
    ASSERT_FALSE(s_unknownModel.empty());
    const Outcome outcome =
        Check(Departments({{"設計部", s_plotterA, ""}, {"品質保証部", s_unknownModel, s_plotterB}}), s_server->port());
    EXPECT_FALSE(outcome.passed);
    // The failing department is second in the list and number is 1. The single-department failures
    // below report 0, so number follows the failing department's position counted from 0.
    EXPECT_EQ(outcome.number, 1);
    EXPECT_EQ(outcome.message,
              "部署 \"品質保証部\" の第一プリンタに設定されたプリンタ機種 \"UNKNOWN-MODEL\" が見つかりません。"
              "管理者へ確認してください。");
}

TEST_F(PrinterCheck, AnUnknownSecondPrinterModelFailsWithTheSecondPrinterMessage) {
    const Outcome outcome = Check(Departments({{"製造部", s_plotterA, s_unknownModel}}), s_server->port());
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.number, 0);
    EXPECT_EQ(outcome.message,
              "部署 \"製造部\" の第二プリンタに設定されたプリンタ機種 \"UNKNOWN-MODEL\" が見つかりません。"
              "管理者へ確認してください。");
}

TEST_F(PrinterCheck, ADepartmentWithoutAFirstPrinterFailsWithAnEmptyModel) {
    // With no first printer the check still fails, and the message names an empty model.
    const Outcome outcome = Check(Departments({{"設計部", "", ""}}), s_server->port());
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.number, 0);
    EXPECT_EQ(
        outcome.message,
        "部署 \"設計部\" の第一プリンタに設定されたプリンタ機種 \"\" が見つかりません。管理者へ確認してください。");
}

TEST_F(PrinterCheck, AMatrixColumnIsNamedByItsDeptName) {
    // A DistributionList column carries the department name in DeptName rather than Name, and the
    // message must still name that department.
    GfxNodeEx list(GfxNode::kElement, "DistributionList");
    GfxNode* column = list.spawn("DepartmentCode");
    column->setAttr("DeptName", "製造部");
    column->setAttr("Printer01ID", s_unknownModel);
    const Outcome outcome = Check(list, s_server->port());
    EXPECT_FALSE(outcome.passed);
    EXPECT_NE(outcome.message.find("部署 \"製造部\""), std::string::npos) << outcome.message;
}

TEST_F(PrinterCheck, NoPrinterListFailsWithAnEmptyMessage) {
    // Uses a separate demo server with its models removed. Unlike the unknown-model failures, the
    // check fails here with number -1 and an empty message.
    const tarnwick_test::DemoServer withoutModels(RemovePrinterModels);
    const Outcome outcome = Check(Departments({{"設計部", s_plotterA, ""}}), withoutModels.port());
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.number, -1);
    EXPECT_EQ(outcome.message, "");
}

}  // namespace
