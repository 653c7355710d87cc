// The statements a registration writes, as texts: what the builders append to a batch,
// what the commit sends (recorded on the wire in front of the real server) and the
// clean-up statements. The builders here need a session object but talk to nobody.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/RegistrationTestSupport.h"
#include "support/WireRelay.h"
#include "dav/GfxNode.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"

namespace registration_test {
namespace {

// Accepts either a bare SqlList node (as the clean-up test passes) or a root holding one (as
// newBatch builds). It returns each child's "value" attribute in list order. A batch without a
// SqlList gives an empty vector, because the null check sits in the loop condition.
std::vector<std::string> statementsOf(GfxNode& batch) {
    std::vector<std::string> texts;
    const GfxNode* list = batch.getName() == "SqlList" ? &batch : batch.getChild("SqlList");
    for (int i = 0; list != nullptr && i < list->getChildSize(); ++i) texts.push_back(list->getChild(i)->getAttrOr("value"));
    return texts;
}

// Each case builds its own root with one empty SqlList child, the shape the builders append to.
// Statements from an earlier case therefore never reach a later comparison.
std::unique_ptr<GfxNode> newBatch() {
    auto batch = std::make_unique<GfxNodeEx>();
    batch->spawn("SqlList");
    return batch;
}

// A controller of user 2 (一般ユーザー1 of 製造部) with plot kind K; no traffic happens.
class StatementBuilders : public ::testing::Test {
protected:
    // The request must be attached before any builder runs. The anonymous controller below shows
    // that a missing request, user ID or group name makes a builder fail. The user ID "2" is
    // written as OwnerID and RecvUserID. The user and group names are written as PrintUser and
    // PrintGroup. Kind "K" is written as PrintType.
    void SetUp() override {
        controller.putRequest(&request);
        controller.SetUserObjectID("2");
        controller.SetUserName("一般ユーザー1");
        controller.SetUserGroupObjectID("2");
        controller.SetUserGroupName("製造部");
        controller.SetPrintType("K", 12);
    }

    // DeptName becomes the quoted GroupName and t_group_ObjectID becomes GroupID. The two
    // OutputControl children line up with FileNum = 2 in the header insert, and PrintJobUnit "0"
    // lines up with JobUnit 0.
    static std::unique_ptr<GfxNode> department(const std::string& name) {
        auto element = std::make_unique<GfxNodeEx>(GfxNode::kElement, "DepartmentCode");
        element->setAttr("DeptName", name);
        element->setAttr("t_group_ObjectID", "2");
        element->setAttr("PrintJobUnit", "0");
        element->spawn("OutputControl");
        element->spawn("OutputControl");
        return element;
    }

    CRequest request;
    CSignController controller;
};

// Each case pairs a schedule with the PrintAtOnce flag the builder should choose. A given schedule
// is written as a quoted literal with PrintAtOnce 0. A null schedule becomes the server's
// getDate() with PrintAtOnce 1. The argument 1 passed to the builder shows up in the look-up as
// '1' as HeaderEntryIndex.
TEST_F(StatementBuilders, HeaderOfALaterDepartmentRepeatsTheEntryTimeAndTheScheduleOrServerTime) {
    struct Case {
        const char* schedule;
        const char* scheduleValue;
        int printAtOnce;
    };
    for (const Case& c : {Case{"2009/01/01 10:00", "'2009/01/01 10:00'", 0}, Case{nullptr, "getDate()", 1}}) {
        SCOPED_TRACE(c.scheduleValue);
        auto batch = newBatch();
        std::string entryTime = "2025/01/31 10:00:00.123";
        const auto dept = department("製造部");
        ASSERT_EQ(controller.EntryHeaderTableQuery(c.schedule, dept.get(), entryTime, 1, batch.get()), 0);
        const std::string flag = std::to_string(c.printAtOnce);
        // Each builder appends an insert followed by a TOP 1 select. The select matches the same
        // column values and the entry time, newest first. It returns the new row's ObjectID
        // together with the index tag passed in.
        const std::vector<std::string> expected{
            "insert into t_header (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,ServerStatus,"
            "WorkFileDelete,UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,FileNum,PrintType,"
            "WorkField,LastPrintTime,LastRecvTime,JobUnit,HaihuFile,HaihuFile2) values(2, 1, getDate(), 0, NULL, "
            "'2025/01/31 10:00:00.123', -1, -1, 0, 2, 2, '製造部', " +
                flag + ", " + c.scheduleValue + ", 0, 2, 'K', NULL, NULL, NULL, 0, '', NULL)",
            "select TOP 1 ObjectID, EntryTime, '1' as HeaderEntryIndex, HaihuFile from t_header where OwnerID = 2 and "
            "ModifyID = 1 and DeleteFlag = 0 and HeaderID IS NULL and OrderStatus = -1 and ServerStatus = -1 and "
            "WorkFileDelete = 0 and GroupID = 2 and GroupName = '製造部' and PrintAtOnce = " +
                flag +
                " and OutputOption = 0 and FileNum = 2 and PrintType = 'K' and EntryTime = '2025/01/31 10:00:00.123' "
                "order by EntryTime DESC ,objectID DESC"};
        EXPECT_EQ(statementsOf(*batch), expected);
    }
}

// The department name carries apostrophes, a semicolon and a comment marker. Every quote is
// doubled in both the insert and its look-up, so the look-up's GroupName literal equals the stored
// one and the rest stays inside the literal.
TEST_F(StatementBuilders, QuotesInTextsAreDoubledAlikeInTheInsertAndItsLookUp) {
    auto batch = newBatch();
    std::string entryTime = "2025/01/31 10:00:00.123";
    const auto dept = department("O'Neil's; drop table t_header --");
    ASSERT_EQ(controller.EntryHeaderTableQuery(nullptr, dept.get(), entryTime, 0, batch.get()), 0);
    const auto statements = statementsOf(*batch);
    // Exactly two statements are expected; the loop below checks that both carry the same escaped
    // literal.
    ASSERT_EQ(statements.size(), 2u);
    for (const std::string& statement : statements) {
        EXPECT_NE(statement.find("'O''Neil''s; drop table t_header --'"), std::string::npos) << statement;
    }
}

// The cell's SerialNo and FileName match the single Drawing. The insert takes PlanID from its
// PlanNo, ZumenNo from the DocumentNo attribute and DataSource from the FileName text. The
// argument 3 becomes '3' as FileIndexNo.
TEST_F(StatementBuilders, FileLookUpsExcludeTheRowsTheRunTookAlready) {
    auto drawings = std::make_unique<GfxNodeEx>(GfxNode::kElement, "DrawingList");
    GfxNode& drawing = *drawings->spawn("Drawing");
    drawing.spawn("SerialNo", "7");
    drawing.spawn("FileName", "/plans/A-001.tif")->setAttr("DocumentNo", "Z-01");
    drawing.spawn("PlanNo", "A-001.tif");
    drawing.spawn("LayoutItems");
    GfxNodeEx cell(GfxNode::kElement, "OutputControl");
    cell.setAttr("SerialNo", "7");
    cell.setAttr("FileName", "/plans/A-001.tif");

    struct Case {
        long highest;
        const char* exclusion;
    };
    // A highest ObjectID of -1 adds no condition. With 1234 the look-up gains "and (ObjectID not
    // Between 0 AND 1234)", so rows with ObjectID up to 1234 cannot be returned.
    for (const Case& c : {Case{-1, ""}, Case{1234, "and (ObjectID not Between 0 AND 1234)"}}) {
        auto batch = newBatch();
        ASSERT_EQ(controller.EntryFileTableQuery(&cell, drawings.get(), 3, c.highest, batch.get()), 0);
        const std::vector<std::string> expected{
            "insert into t_file (OwnerID,ModifyID,ModifyTime,DeleteFlag,PlanID,ZumenNo,OriginalSize,FileWidth,"
            "FileLength,LayoutItems,InputType,DataSource,WorkFile,FileStatus,FileErrorDetail,Profile) values(2, 1, "
            "getDate(), 0, 'A-001.tif', 'Z-01', NULL, 0, 0, '3C4C61796F75744974656D732F3E', 0, '/plans/A-001.tif', "
            "NULL, 1, NULL, NULL)",
            std::string("select TOP 1 ObjectID, '3' as FileIndexNo from t_file where OwnerID = 2 and ModifyID = 1 and "
                        "DeleteFlag = 0 and PlanID = 'A-001.tif' and OriginalSize IS NULL and FileWidth = 0 and "
                        "FileLength = 0 and InputType = 0 and DataSource = '/plans/A-001.tif' and WorkFile IS NULL "
                        "and FileStatus = 1 ") +
                c.exclusion + " order by ModifyTime DESC ,objectID DESC"};
        EXPECT_EQ(statementsOf(*batch), expected);
    }
}

// Arguments 812 and 900 become HeaderID and FileID. The argument 4 becomes EntryNo and '4' as
// DetailIndexNo, and 1 becomes '1' as FileIndexNo. Copies 3 goes to TotalCopies while Copies stays
// 1. LeftMargin 10 fills both WhiteSpaceL and WhiteSpaceR, and XOffset/YOffset become
// OffsetX/OffsetY.
TEST_F(StatementBuilders, DetailIsBoundToAPrinterOnlyWhenExactlyTheFirstIsSet) {
    const auto dept = department("製造部");
    GfxNodeEx cell(GfxNode::kElement, "OutputControl");
    GfxNode& basic = *cell.spawn("BasicInformation");
    basic.setAttr("Copies", "3");
    basic.setAttr("LeftMargin", "10");
    basic.setAttr("XOffset", "4");
    basic.setAttr("YOffset", "5");
    struct Case {
        long first;
        long second;
        const char* printer;
    };
    // Printer cases: first 5 with no second gives PrinterID 5. First 5 with second 7 gives -1, and
    // neither set also gives -1.
    for (const Case& c : {Case{5, -1, "5"}, Case{5, 7, "-1"}, Case{-1, -1, "-1"}}) {
        SCOPED_TRACE(c.printer);
        auto batch = newBatch();
        ASSERT_EQ(controller.EntryDetailTableQuery(812, 900, &cell, dept.get(), c.first, c.second, 4, 1, batch.get()),
                  0);
        const std::string printer = c.printer;
        const std::vector<std::string> expected{
            "insert into t_detail (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,FileID,PrintUser,PrintGroup,Status,"
            "OutputType,PrinterID,Copies,TotalCopies,OutputSize,StampFileName,OptionsetTime,OutputTime,RecvUserID,"
            "RecvTime,ErrorCode,ErrorDetail,WhiteSpaceL,WhiteSpaceR,OffsetX,OffsetY,SendFlag,Profile,IsSoufuFile,"
            "RestartPoint,EntryNo,SortUnit) values(2, 1, getDate(), 0, 812, 900, '一般ユーザー1', '製造部', 1, 0, " +
                printer + ", 1, 3, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, 10, 10, 4, 5, 0, NULL, 0, 0, 4, 0)",
            "select TOP 1 ObjectID, FileID, HeaderID, '4' as DetailIndexNo, '1' as FileIndexNo from t_detail where "
            "OwnerID = 2 and ModifyID = 1 and DeleteFlag = 0 and HeaderID = 812 and FileID = 900 and Status = 1 and "
            "PrinterID = " +
                printer +
                " and TotalCopies = 3 and WhiteSpaceL = 10 and WhiteSpaceR = 10 and OffsetX = 4 and OffsetY = 5 order "
                "by ModifyTime DESC ,objectID DESC"};
        EXPECT_EQ(statementsOf(*batch), expected);
    }

    // With Copies 0 the builder returns 2, not the 1 used for parameter errors. It appends nothing
    // to the batch.
    basic.setAttr("Copies", "0");
    auto batch = newBatch();
    EXPECT_EQ(controller.EntryDetailTableQuery(812, 900, &cell, dept.get(), 5, -1, 4, 1, batch.get()), 2);
    EXPECT_TRUE(statementsOf(*batch).empty());
}

// The cover-sheet detail uses FileID 901 and PrinterID 1, with one copy in both Copies and
// TotalCopies. Its margins are '30' and offsets '0', quoted in the insert but compared unquoted in
// the look-up. RecvTime is getDate(), IsSoufuFile is 1 and both index tags are '-1'.
TEST_F(StatementBuilders, CoverSheetDetailIsOneCopyWithFixedMarginsReceivedAtOnce) {
    const auto dept = department("製造部");
    auto batch = newBatch();
    ASSERT_EQ(controller.EntryDetailTableForSoufufileQuery(812, 901, dept.get(), 1, -1, batch.get()), 0);
    const std::vector<std::string> expected{
        "insert into t_detail (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,FileID,PrintUser,PrintGroup,Status,"
        "OutputType,PrinterID,Copies,TotalCopies,OutputSize,StampFileName,OptionsetTime,OutputTime,RecvUserID,"
        "RecvTime,ErrorCode,ErrorDetail,WhiteSpaceL,WhiteSpaceR,OffsetX,OffsetY,SendFlag,Profile,IsSoufuFile,"
        "RestartPoint,EntryNo,SortUnit) values(2, 1, getDate(), 0, 812, 901, '一般ユーザー1', '製造部', 1, 0, 1, 1, "
        "1, NULL, NULL, NULL, NULL, 2, getDate(), NULL, NULL, '30', '30', '0', '0', 0, NULL, 1, 0, 0, 0)",
        "select TOP 1 ObjectID,'-1' as DetailIndexNo, '-1' as FileIndexNo from t_detail where OwnerID = 2 and "
        "ModifyID = 1 and DeleteFlag = 0 and HeaderID = 812 and FileID = 901 and Status = 1 and PrinterID = 1 and "
        "Copies = 1 and WhiteSpaceL = 30 and WhiteSpaceR = 30 and OffsetX = 0 and OffsetY = 0 order by ModifyTime "
        "DESC ,objectID DESC"};
    EXPECT_EQ(statementsOf(*batch), expected);
}

// Every refused call returns 1 and leaves a message naming the failed check in GetErrMsg. All
// eight cases share one batch, and it must still be empty afterwards.
TEST_F(StatementBuilders, BuildersRefuseMissingInputsWithTheirTexts) {
    const auto dept = department("製造部");
    GfxNodeEx cell(GfxNode::kElement, "OutputControl");
    auto batch = newBatch();
    struct Case {
        std::function<int()> build;
        const char* text;
    };
    const std::vector<Case> cases{
        {[&] { return controller.EntryFileTableQuery(nullptr, dept.get(), 0, -1, batch.get()); },
         "パラメータエラー [pFileNode == NULL]"},
        {[&] { return controller.EntryFileTableQuery(&cell, nullptr, 0, -1, batch.get()); },
         "パラメータエラー [pDrawingList == NULL]"},
        {[&] { return controller.EntryDetailTableQuery(0, 5, &cell, dept.get(), 1, -1, 1, 0, batch.get()); },
         "パラメータエラー [lHeaderObjectID <= 0]"},
        {[&] { return controller.EntryDetailTableQuery(5, 0, &cell, dept.get(), 1, -1, 1, 0, batch.get()); },
         "パラメータエラー [lFileObjectID <= 0]"},
        {[&] { return controller.EntrySizeOptionAndAfterProcTableQuery(5, 1, -1, nullptr, &cell, batch.get()); },
         "パラメータエラー [pOrgDeptInfo == NULL]"},
        {[&] { return controller.EntrySizeOptionAndAfterProcTableQuery(0, 1, -1, dept.get(), &cell, batch.get()); },
         "パラメータエラー [lDetailObjectID <= 0]"},
        {[&] { return controller.SendLocalFileToServerQuery(nullptr, 5, batch.get()); },
         "パラメータエラー [pDrawingNode == NULL]"},
        {[&] { return controller.SendLocalFileToServerQuery(dept.get(), 0, batch.get()); },
         "パラメータエラー [lFileObjectID <= 0]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.build(), 1) << c.text;
        EXPECT_STREQ(controller.GetErrMsg(), c.text);
    }
    EXPECT_TRUE(statementsOf(*batch).empty());

    // This controller has a request but no user data. The file builder fails first on the user ID.
    // Once the user ID is set, the detail builder fails on the group name. With the request
    // cleared, the failure names the request.
    CSignController anonymous;
    anonymous.putRequest(&request);
    EXPECT_EQ(anonymous.EntryFileTableQuery(&cell, dept.get(), 0, -1, batch.get()), 1);
    EXPECT_STREQ(anonymous.GetErrMsg(), "出図者IDの取得に失敗しました。");
    anonymous.SetUserObjectID("2");
    EXPECT_EQ(anonymous.EntryDetailTableQuery(5, 5, &cell, dept.get(), 1, -1, 1, 0, batch.get()), 1);
    EXPECT_STREQ(anonymous.GetErrMsg(), "出図者部署名の取得に失敗しました。");
    anonymous.putRequest(nullptr);
    EXPECT_EQ(anonymous.EntryFileTableQuery(&cell, dept.get(), 0, -1, batch.get()), 1);
    EXPECT_STREQ(anonymous.GetErrMsg(), "リクエスト用クラスの取得に失敗しました。");
}

// The defaults of a department and a cell that changes them.
class OptionRows : public StatementBuilders {
protected:
    // Both objects get the same paper-size table (slots 0, 2 and 3 set), an empty stamp table and
    // empty function tables for printer 1. Because they are equal, the builder sees nothing
    // changed. plotCell is initialized before its tables are set.
    void SetUp() override {
        StatementBuilders::SetUp();
        PAPER_SIZE_INFORMATION sizes;
        sizes.sizes[0] = {PAPER_SIZE_ELEMENT::kFixed, "A1", 0, 0, 0};
        sizes.sizes[2] = {PAPER_SIZE_ELEMENT::kPercent, "", 50, 0, 0};
        sizes.sizes[3] = {PAPER_SIZE_ELEMENT::kFixed, "A4", 0, 0, 0};
        defaults.SetPaperSizeInfo(sizes);
        defaults.SetStampInformation(STAMP_INFORMATION{});
        defaults.SetPrinterFunctionInfo(1, PRINTER_FUNCTION_INFORMATION{});
        defaults.SetPrinterFunction2Info(1, PRINTER_FUNCTION2_INFORMATION{});
        plotCell.Initialize();
        plotCell.SetPaperSizeInfo(sizes);
        plotCell.SetStampInformation(STAMP_INFORMATION{});
        plotCell.SetPrinterFunctionInfo(1, PRINTER_FUNCTION_INFORMATION{});
        plotCell.SetPrinterFunction2Info(1, PRINTER_FUNCTION2_INFORMATION{});
    }

    // The detail ObjectID 77 appears as DetailID in every row. A non-zero result fails the
    // expectation and prints the controller's message.
    std::vector<std::string> rowsFor(long printer1, long printer2) {
        auto batch = newBatch();
        EXPECT_EQ(controller.EntrySizeOptionAndAfterProcTableQuery(77, printer1, printer2, &defaults, &plotCell,
                                                                   batch.get()),
                  0)
            << controller.GetErrMsg();
        return statementsOf(*batch);
    }

    // The values supply GroupName, PaperSize, PrintDirect and SizeValue in that order.
    static std::string sizeRow(const std::string& values) {
        return "insert into t_print_sizeOption_matrix (OwnerID,ModifyID,ModifyTime,DeleteFlag,DetailID,GroupName,"
               "PaperSize,PrintDirect,SizeValue) values(2, 1, getDate(), 0, 77, " +
               values + ")";
    }
    // The values supply PrinterID, Printer_afterProcID, PrintDirect, AfterProcGroupName and
    // PaperSize in that order.
    static std::string finishingRow(const std::string& values) {
        return "insert into t_printer_afterProc_matrix (OwnerID,ModifyID,ModifyTime,DeleteFlag,DetailID,PrinterID,"
               "Printer_afterProcID,PrintDirect,AfterProcGroupName,PaperSize) values(2, 1, getDate(), 0, 77, " +
               values + ")";
    }

    CGfxNodeExForOutputControl defaults;
    CGfxNodeExForOutputControl plotCell;
};

TEST_F(OptionRows, AnUnchangedCellWritesNothing) { EXPECT_TRUE(rowsFor(1, -1).empty()); }

// Slot i names paper A0 + i, and rows come out in slot order. Slot 0's target moves from A1 to A2,
// giving SCALE_PAPER. Slot 1's right turn gives ROTATE '2'. Slot 2's 50 becomes 70, giving
// SCALE_PERCENT. In slot 3, Fixed becoming Equal gives SCALE_PERCENT '100', and its left turn
// gives ROTATE '1'.
TEST_F(OptionRows, SizeChangesWriteScaleAndRotationRows) {
    PAPER_SIZE_INFORMATION changed;
    changed.sizes[0] = {PAPER_SIZE_ELEMENT::kFixed, "A2", 0, 0, 0};     // another target
    changed.sizes[1] = {PAPER_SIZE_ELEMENT::kEqual, "", 0, 0, 1};       // same kind, turned right
    changed.sizes[2] = {PAPER_SIZE_ELEMENT::kPercent, "", 70, 0, 0};    // another percent
    changed.sizes[3] = {PAPER_SIZE_ELEMENT::kEqual, "", 0, 1, 0};       // Fixed became Equal, turned left
    changed.sizes[3].turnLeft = 1;
    plotCell.SetPaperSizeInfo(changed);
    const std::vector<std::string> expected{
        sizeRow("'SCALE_PAPER', 'A0', 0, 'A2'"),
        sizeRow("'ROTATE', 'A1', 0, '2'"),
        sizeRow("'SCALE_PERCENT', 'A2', 0, '70'"),
        sizeRow("'SCALE_PERCENT', 'A3', 0, '100'"),
        sizeRow("'ROTATE', 'A3', 0, '1'"),
    };
    // No printer is passed, yet every size row is written: size rows do not depend on a printer.
    EXPECT_EQ(rowsFor(-1, -1), expected);
}

// Stamp slot 1 in portrait gives a STAMP row for A1 with PrintDirect 1. Function 0's portrait ID
// 101 gives STAPLE with direction 1. Fold check 1 gives PAPERFOLD_PUNCH with ID 1 and direction 0.
// Tray ID 501 for size 0 gives two BIN rows for A0, with directions 1 and 2. Rows without a paper
// size carry the text 'NULL'.
TEST_F(OptionRows, StampsAndFinishingOfEverySetPrinter) {
    STAMP_INFORMATION stamps;
    stamps.stamps[1].portrait = "STAMP1";
    plotCell.SetStampInformation(stamps);
    PRINTER_FUNCTION_INFORMATION functions;
    functions.functions[0].portrait = "101";  // staple
    functions.paperFoldChecks[1] = 1;         // fold punch
    plotCell.SetPrinterFunctionInfo(1, functions);
    PRINTER_FUNCTION2_INFORMATION trays;
    trays.sizes[0].ids[0] = "501";  // input tray of A0
    plotCell.SetPrinterFunction2Info(1, trays);

    const std::vector<std::string> withPrinter{
        sizeRow("'STAMP', 'A1', 1, 'STAMP1'"),
        finishingRow("1, 101, 1, 'STAPLE', 'NULL'"),
        finishingRow("1, 1, 0, 'PAPERFOLD_PUNCH', 'NULL'"),
        finishingRow("1, 501, 1, 'BIN', 'A0'"),
        finishingRow("1, 501, 2, 'BIN', 'A0'"),
    };
    EXPECT_EQ(rowsFor(1, -1), withPrinter);
    // Without a first printer only what belongs to no printer is written.
    EXPECT_EQ(rowsFor(-1, -1), std::vector<std::string>{sizeRow("'STAMP', 'A1', 1, 'STAMP1'")});
}

// PDF and TIFF, in any letter case, replace the last extension with .pdf or .tif and drop the
// directory, whether it uses backslashes or slashes. A name with no extension gets one appended.
// Any other type returns the plan path unchanged.
TEST(ShowFileName, DocumentServerDrawingsAreShownUnderTheirPortraitType) {
    struct Case {
        const char* plan;
        const char* type;
        const char* shown;
    };
    for (const Case& c : {Case{"C:\\work\\A-001.tif", "PDF", "A-001.pdf"}, Case{"C:\\work\\A-001.tif", "TIFF", "A-001.tif"},
                          Case{"C:\\work\\A-001.tif", "dxf", "C:\\work\\A-001.tif"},
                          Case{"/plans/B.002.pdf", "tiff", "B.002.tif"}, Case{"plain", "pdf", "plain.pdf"}}) {
        EXPECT_EQ(CSignController::getShowFileName(c.plan, c.type), c.shown) << c.plan << " " << c.type;
    }
}

// AddDeleteSQLList appends one delete per ObjectID in the given order. AddDeleteSQLListForDetail
// appends two deletes per detail, after-process first, grouped by detail.
TEST(CleanUpStatements, FilesDetailsThenTheirOptionRowsInListOrder) {
    CSignController controller;
    GfxNodeEx list(GfxNode::kElement, "SqlList");
    ASSERT_EQ(controller.AddDeleteSQLList(&list, "t_file", {31, 32}), 0);
    ASSERT_EQ(controller.AddDeleteSQLList(&list, "t_detail", {5, 6}), 0);
    ASSERT_EQ(controller.AddDeleteSQLListForDetail(&list, {5, 6}), 0);
    const std::vector<std::string> expected{
        "delete t_file where ObjectID = 31",
        "delete t_file where ObjectID = 32",
        "delete t_detail where ObjectID = 5",
        "delete t_detail where ObjectID = 6",
        "delete t_printer_afterProc_matrix where DetailID = 5",
        "delete t_print_sizeOption_matrix where DetailID = 5",
        "delete t_printer_afterProc_matrix where DetailID = 6",
        "delete t_print_sizeOption_matrix where DetailID = 6",
    };
    EXPECT_EQ(statementsOf(list), expected);

    // A null list, a null table name or a table name carrying extra text returns 1. The list
    // length stays at eight.
    EXPECT_EQ(controller.AddDeleteSQLList(nullptr, "t_file", {1}), 1);
    EXPECT_EQ(controller.AddDeleteSQLList(&list, nullptr, {1}), 1);
    EXPECT_EQ(controller.AddDeleteSQLList(&list, "t_file; drop table t_user", {1}), 1);
    EXPECT_EQ(controller.AddDeleteSQLListForDetail(nullptr, {1}), 1);
    EXPECT_EQ(statementsOf(list).size(), expected.size());
}

// The commit's statements as they reach the server, and what UpdateStatus makes of the
// check: header ObjectIDs 812 and 813 do not exist on a fresh demo server.
TEST(CommitStatements, JobNumberHeaderStampAndWaitingDetails) {
    // The relay sits between the session and the demo server and records each request. That lets
    // the test compare the exact statements sent.
    tarnwick_test::useTemporaryClientHome();
    tarnwick_test::DemoServer server;
    WireRelay relay(server.port());
    DemoSession session(relay.port(), "user1", "pass1");

    struct Case {
        const char* kind;
        int counter;
        std::vector<long> headers;
        std::vector<long> details;
        int receiveNow;
        const char* jobNumber;
        const char* stamp;
        const char* waiting;
    };
    // Counter 12 is zero-padded to K0012, while 12345 gives K12345 without truncation. Header -1
    // is left out of the stamp's OR list. receiveNow 0 gives RecvTime NULL and 1 gives getdate().
    const std::vector<Case> cases{
        {"K", 12, {-1, 812, 813}, {5, 6, 7}, 0, "K0012",
         "update t_header set HeaderID = 'K0012', ServerStatus = 1 where ObjectID = 812 or ObjectID = 813",
         "update t_detail set Status = 6, RecvTime = NULL where ObjectID In (5,6,7)"},
        {"K", 12345, {812}, {5}, 1, "K12345", "update t_header set HeaderID = 'K12345', ServerStatus = 1 where ObjectID = 812",
         "update t_detail set Status = 6, RecvTime = getdate() where ObjectID In (5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobNumber);
        CSignController controller;
        controller.putRequest(&session.request());
        ASSERT_EQ(controller.SetPrintType(c.kind, c.counter), 0);
        relay.clearRecord();
        std::string jobNumber;
        // UpdateStatus returns false because the final check finds no header with the new job
        // number: 812 and 813 do not exist on the server.
        EXPECT_FALSE(controller.UpdateStatus(c.headers, c.details, c.receiveNow, &jobNumber));
        EXPECT_EQ(jobNumber, c.jobNumber);  // given even though no header carries it
        // Three separate execsql batches of one statement each are sent: the detail update first,
        // then the header stamp, then the check select.
        const auto sent = relay.batches("execsql");
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0], std::vector<std::string>{c.waiting});
        EXPECT_EQ(sent[1], std::vector<std::string>{c.stamp});
        EXPECT_EQ(sent[2], std::vector<std::string>{std::string("select ObjectID from t_header where HeaderID = '") +
                                                    c.jobNumber + "' and DeleteFlag = 0"});
    }

    // Nothing to stamp: nothing is sent and the number stays where it was.
    CSignController controller;
    // Header IDs -1 and 0 leave nothing to stamp. UpdateStatus returns true, sends no request at
    // all (not even the detail update) and leaves the job number argument unchanged.
    controller.putRequest(&session.request());
    controller.SetPrintType("K", 3);
    relay.clearRecord();
    std::string untouched = "before";
    EXPECT_TRUE(controller.UpdateStatus({-1, 0}, {5}, 1, &untouched));
    EXPECT_EQ(untouched, "before");
    EXPECT_EQ(relay.requestCount(), 0u);
}

}  // namespace
}  // namespace registration_test
