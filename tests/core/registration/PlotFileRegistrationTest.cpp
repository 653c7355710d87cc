// A plot command file from examples/plots converted by the plot model against the demo
// server and registered as the print tool registers it: the matrix is the real one, with
// the departments' master data and the file's overrides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "support/RegistrationTestSupport.h"
#include "support/WireRelay.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"

namespace registration_test {
namespace {

TEST(PlotFileRegistration, TheOverridesSampleRegistersWholeWithItsOptionRows) {
    tarnwick_test::DemoServer& server = tarnwick_test::DemoServer::shared();
    // DrawingFiles(0, 0) is used here only for its temporary folder, and the whole samples tree is
    // copied into it, so the command file is parsed from the copy and the drawings it names
    // resolve inside the same folder.
    const DrawingFiles scratch(0, 0);  // a temporary folder for the copy of the samples
    std::filesystem::copy(TARNWICK_EXAMPLE_PLOTS, scratch.folder(), std::filesystem::copy_options::recursive);
    const tarnwick_test::WorkingFolder here(scratch.folder());

    // The session talks to the relay's port rather than the server's, so every exchange of the run
    // passes through the relay and shows up in relay.services() further down.
    WireRelay relay(server.port());
    DemoSession session(relay.port(), "admin", "admin");
    CGfxNodeExForPlotFile model;
    model.SetCheckExtArray("tif,tiff,pdf");
    model.SetRequest(&session.request());
    model.SetUserName("admin");
    // The model's calls report success as 1, while the controller's setters below report success
    // as 0.
    ASSERT_EQ(model.ParseCommandXmlFile((scratch.folder() / "overrides-plot.xml").string()), 1);
    ASSERT_EQ(model.ConvertToDistributionList(), 1);

    CSignController controller;
    controller.putRequest(&session.request());
    ASSERT_EQ(controller.SetUserName(session.userName().c_str()), 0);
    ASSERT_EQ(controller.SetUserObjectID(session.userObjectId().c_str()), 0);
    ASSERT_EQ(controller.SetUserGroupObjectID(session.groupObjectId().c_str()), 0);
    ASSERT_EQ(controller.SetUserGroupName(session.groupName().c_str()), 0);
    const int counter = session.nextCounter("TEST");
    ASSERT_EQ(controller.SetPrintType("TEST", counter), 0);
    // The three lists go in the order distribution list, original department, drawing list, which
    // is the order SetMatrixXml checks them in.
    ASSERT_EQ(controller.SetMatrixXml(model.GetDistributionList()->duplicate(true),
                                      model.GetOriginalDepartment()->duplicate(true),
                                      model.GetDrawingList()->duplicate(true)),
              0);
    // 1 is the smallest interval SetFtpInterval accepts; 0 and below fail.
    ASSERT_EQ(controller.SetFtpInterval(1), 0);
    std::string jobNumber;
    // No schedule and no observer are passed; on failure the assertion prints the controller's
    // error text.
    ASSERT_EQ(controller.EntryPlotDataToDB(nullptr, &jobNumber, nullptr), 0) << controller.GetErrMsg();
    char expectedNumber[32];
    std::snprintf(expectedNumber, sizeof expectedNumber, "TEST%04d", counter);
    EXPECT_EQ(jobNumber, expectedNumber);
    // A null at index 0 means the error list is empty; the warning list below holds one entry,
    // since index 1 answers null.
    EXPECT_EQ(controller.GetErrorMessageFromEntryPlotDataToDB(0), nullptr);
    // 品質保証部 wants no copy of the first drawing.
    ASSERT_NE(controller.GetWarningMessageFromEntryPlotDataToDB(0), nullptr);
    EXPECT_NE(std::string(controller.GetWarningMessageFromEntryPlotDataToDB(0)).find("品質保証部"), std::string::npos);
    EXPECT_EQ(controller.GetWarningMessageFromEntryPlotDataToDB(1), nullptr);

    const auto services = relay.services();
    EXPECT_EQ(std::count(services.begin(), services.end(), "ftp"), 3);  // three files, three departments

    const DatabaseView database(server.dataFolder());
    const JobRows job = jobRows(database, jobNumber);
    // One header row is written per department of the job.
    ASSERT_EQ(job.headers.size(), 3u);
    // 3 drawings for 設計部, 3 and the cover sheet for 製造部, 2 for 品質保証部.
    EXPECT_EQ(job.details, 9);
    // Only headers with a non-empty HaihuFile are taken; one department has a cover sheet, and its
    // FileNum of 4 is its three drawings plus the cover.
    const auto covers = database.rows("select HaihuFile, FileNum from t_header where HeaderID = '" + jobNumber +
                                      "' and HaihuFile <> ''");
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].at("HaihuFile"), "SOUHU1");
    EXPECT_EQ(covers[0].at("FileNum"), "4");

    // The subquery text selects this job's detail ids and is pasted into both option queries, so
    // only option rows of this job are read.
    const std::string details = "select ObjectID from t_detail where HeaderID in (" + idList(job.headers) + ")";
    std::set<std::string> sizeOptions;
    for (const Row& row : database.rows("select GroupName, PaperSize, SizeValue from t_print_sizeOption_matrix where "
                                        "DetailID in (" + details + ")")) {
        // Each row becomes one "group paper value" string in a set, so the check is by membership
        // and does not depend on row order or on extra rows.
        sizeOptions.insert(row.at("GroupName") + " " + row.at("PaperSize") + " " + row.at("SizeValue"));
    }
    for (const char* expected : {"STAMP A2 STAMP1", "ROTATE A3 2", "SCALE_PAPER A1 A2"}) {
        EXPECT_EQ(sizeOptions.count(expected), 1u) << expected << " in " << ::testing::PrintToString(sizeOptions);
    }
    std::set<std::string> finishing;
    for (const Row& row : database.rows("select AfterProcGroupName, PrinterID, Printer_afterProcID, PrintDirect from "
                                        "t_printer_afterProc_matrix where DetailID in (" + details + ")")) {
        finishing.insert(row.at("AfterProcGroupName") + " " + row.at("PrinterID") + " " +
                         row.at("Printer_afterProcID") + " " + row.at("PrintDirect"));
    }
    // "OUTPUTTRAY 2 602" is expected twice, once with PrintDirect 1 and once with 2.
    for (const char* expected : {"STAPLE 1 101 1", "OUTPUTTRAY 2 602 1", "OUTPUTTRAY 2 602 2"}) {
        EXPECT_EQ(finishing.count(expected), 1u) << expected << " in " << ::testing::PrintToString(finishing);
    }
}

}  // namespace
}  // namespace registration_test
