// The client's rules that need no server: command line, version check, screen size,
// list queries and control statements, server settings, text checks, list grouping.

#include <QtTest>

#include "ClientHarness.h"
#include "dav/GfxNode.h"
#include "jobs/DetailStatus.h"
#include "jobs/JobControlStatements.h"
#include "jobs/JobListModel.h"
#include "jobs/JobListQuery.h"
#include "shell/CNUXApp.h"
#include "shell/CNUXCommandLineInfo.h"
#include "shell/ClientSession.h"
#include "shell/Screens.h"
#include "shell/ServerSettings.h"
#include "shell/VersionCheck.h"
#include "widgets/TextChecks.h"

using namespace client;

namespace {

// Splits on spaces and drops empty pieces, so a row's arguments can be written as one line; a
// value cannot contain a space.
std::vector<std::string> split(const QString& text) {
    std::vector<std::string> words;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) words.push_back(word.toStdString());
    return words;
}

// A Log screen request as an administrator with the given filter; today is fixed at 2024/03/10 so
// period ranges in logQueryTimes come out the same on every run.
JobListRequest logRequest(const LogFilter& filter) {
    JobListRequest request;
    request.screen = JobScreenKind::Log;
    request.administrator = true;
    request.filter = filter;
    request.today = std::chrono::year_month_day{std::chrono::year(2024), std::chrono::month(3), std::chrono::day(10)};
    return request;
}

// Builds a JobRow whose typed ids agree with its text values; every such row has PrinterID -1.
JobRow row(long long header, long long detail, int status, const std::string& entryTime, const std::string& copies) {
    JobRow made;
    made.headerObjectId = header;
    made.detailObjectId = detail;
    made.status = status;
    made.values[static_cast<int>(JobField::HeaderObjectID)] = std::to_string(header);
    made.values[static_cast<int>(JobField::DetailObjectID)] = std::to_string(detail);
    made.values[static_cast<int>(JobField::EntryTime)] = entryTime;
    made.values[static_cast<int>(JobField::TotalCopies)] = copies;
    made.values[static_cast<int>(JobField::PrinterID)] = "-1";
    return made;
}

}  // namespace

// Built by CLIENT_TEST_MAIN with the application object, which these tests leave unused; each
// private slot is a test, and a slot ending in _data feeds the slot of the same name.
class ClientLogicTest : public QObject {
    Q_OBJECT
public:
    explicit ClientLogicTest(CNUXApp&) {}

private Q_SLOTS:
    // startMode is 1 only when all five of /DIS, /DRW, /DEP, /USR and /PAS come with values, -
    // works like /, a lone -s turns the CSV search flag from 1 to 0, a path starting with / is
    // still a value, and an option at the end with nothing after it is ignored.
    void commandLine_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QString>("dis");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("csvSearch");
        QTest::addColumn<QString>("plain");
        QTest::newRow("all five") << "/DIS d.xml /DRW w.xml /DEP p.xml /USR u /PAS p" << 1 << "d.xml" << "u" << 1 << "";
        QTest::newRow("four of five") << "/DIS d.xml /DRW w.xml /DEP p.xml /USR u" << 0 << "d.xml" << "u" << 1 << "";
        QTest::newRow("dash forms and s") << "-DIS d -DRW w -DEP p -USR u -PAS p -s" << 1 << "d" << "u" << 0 << "";
        QTest::newRow("a path is a value") << "/DIS /home/u/d.xml /DRW w /DEP p /USR u /PAS p" << 1 << "/home/u/d.xml"
                                           << "u" << 1 << "";
        // Option names are case sensitive: /usr is not /USR, so both words stay plain and the user
        // stays empty.
        QTest::newRow("words compare exactly") << "/usr u /DIS d" << 0 << "d" << "" << 1 << "/usr u";
        // The unknown dash option is itself dropped while the word after it becomes a plain
        // parameter.
        QTest::newRow("unknown option drops its value") << "-X v /USR u" << 0 << "" << "u" << 1 << "v";
        QTest::newRow("option without value") << "/DIS d /USR" << 0 << "d" << "" << 1 << "";
    }
    // Each QTEST compares with the current row's column of the same name.
    void commandLine() {
        QFETCH(QString, arguments);
        CNUXCommandLineInfo info;
        info.Parse(split(arguments));
        QTEST(info.AllPlotOptionsGiven(), "startMode");
        QTEST(QString::fromStdString(info.Value(CNUXCommandLineInfo::kDIS)), "dis");
        QTEST(QString::fromStdString(info.Value(CNUXCommandLineInfo::kUSR)), "user");
        QTEST(info.CsvSearchFlag(), "csvSearch");
        QStringList plain;
        for (const auto& parameter : info.PlainParameters()) plain << QString::fromStdString(parameter);
        QTEST(plain.join(' '), "plain");
    }

    // The /NEW options keep their values exactly as given, Japanese text included.
    void handOverOptions() {
        CNUXCommandLineInfo info;
        info.Parse({"/NEWUSER", "user1", "/NEWDEPT", "品質保証部", "/NEWKIND", "K", "/NEWPATTERN", "標準配布"});
        QCOMPARE(info.GetNewUser(), std::string("user1"));
        QCOMPARE(info.GetNewDept(), std::string("品質保証部"));
        QCOMPARE(info.GetNewKind(), std::string("K"));
        QCOMPARE(info.GetNewPattern(), std::string("標準配布"));
    }

    // 2.1.0 matches 2.1.3 but not 2.2, and a short client version such as 2. matches nothing. An
    // empty server version never matches, even for a 1.0.5 client, yet the message shows it as
    // ver1.0.
    void versions_data() {
        QTest::addColumn<QString>("clientVersion");
        QTest::addColumn<QString>("serverVersion");
        QTest::addColumn<bool>("match");
        QTest::addColumn<QString>("shownServer");
        QTest::newRow("same line") << "2.1.0" << "2.1.3" << true << "ver2.1.3";
        QTest::newRow("other minor") << "2.1.0" << "2.2" << false << "ver2.2";
        QTest::newRow("server without version") << "2.1.0" << "" << false << "ver1.0";
        QTest::newRow("short client version") << "2." << "2.1" << false << "ver2.1";
        QTest::newRow("server version 1.0 itself") << "1.0.5" << "" << false << "ver1.0";
    }
    // The message must begin with the fixed lead lines and the client version after ver, and end
    // with the server version as shown.
    void versions() {
        QFETCH(QString, clientVersion);
        QFETCH(QString, serverVersion);
        QTEST(versionsMatch(clientVersion.toStdString(), serverVersion.toStdString()), "match");
        const std::string message = versionMismatchMessage(clientVersion.toStdString(), serverVersion.toStdString());
        QFETCH(QString, shownServer);
        QVERIFY(QString::fromStdString(message).endsWith("サーバーバージョン " + shownServer));
        QVERIFY(message.starts_with("クライアントとサーバーのバージョンが不一致の為、\n起動することができません。\n"
                                    "クライアントバージョン ver" + clientVersion.toStdString() + "\n"));
    }

    // The minimum is 1024 by 768; one pixel less in either direction fails.
    void screenSize() {
        QVERIFY(!CNUXApp::ScreenIsLargeEnough({1023, 768}));
        QVERIFY(!CNUXApp::ScreenIsLargeEnough({1024, 767}));
        QVERIFY(CNUXApp::ScreenIsLargeEnough({1024, 768}));
        QVERIFY(CNUXApp::ScreenIsLargeEnough({1920, 1080}));
    }

    // A general user's query keeps only that owner's details in the listed statuses, ordered by
    // entry time then detail id; an administrator's has no ownerID condition at all.
    void jobQueryOwnerAndStates() {
        JobListRequest request;
        request.userObjectId = "42";
        const std::string general = buildJobListQuery(request);
        QVERIFY(general.ends_with(" t_header.HeaderID IS NOT NULL  and t_detail.ownerID=42 and t_detail.status in "
                                  "(-1,4,5,6,2,7,9,10,11) ORDER BY t_header.EntryTime, t_detail.ObjectID "));
        QVERIFY(general.starts_with("SELECT  t_header.ObjectID as HeaderObjectID, t_header.headerID,"));
        QVERIFY(general.find(" t_header.ScheduleTime as PrintTime,") != std::string::npos);
        request.administrator = true;
        QVERIFY(buildJobListQuery(request).find("ownerID") == std::string::npos);
    }

    // maxCount sets the top N: empty, zero and anything that is not a plain number fall back to
    // 1000, and -1 drops the top clause.
    void logQueryRowLimit_data() {
        QTest::addColumn<QString>("maxCount");
        QTest::addColumn<QString>("start");
        QTest::newRow("empty is 1000") << "" << "SELECT  top 1000  t_header.ObjectID";
        QTest::newRow("given") << "50" << "SELECT  top 50  t_header.ObjectID";
        QTest::newRow("no limit") << "-1" << "SELECT  t_header.ObjectID";
        QTest::newRow("unusable is 1000") << "5; drop table t_user" << "SELECT  top 1000  t_header.ObjectID";
        QTest::newRow("zero is 1000") << "0" << "SELECT  top 1000  t_header.ObjectID";
    }
    void logQueryRowLimit() {
        QFETCH(QString, maxCount);
        LogFilter filter;
        filter.maxCount = maxCount.toStdString();
        QFETCH(QString, start);
        QVERIFY(buildJobListQuery(logRequest(filter)).starts_with(start.toStdString()));
    }

    // With every field of the filter set: * becomes % in like conditions, other fields compare
    // with =, a quote in a value is doubled so O'Neil becomes O''Neil, the dates cover whole days,
    // -1 leaves out top, and Log results sort newest first.
    void logQueryWholeFilter() {
        LogFilter filter;
        filter.printNo = "K00*";
        filter.dateFrom = "2024/01/01";
        filter.dateTo = "2024/01/31";
        filter.printGroup = "設計部";
        filter.printUser = "user1";
        filter.fileName = "A-*.tif";
        filter.printType = "K";
        filter.printer = "2";
        filter.userGroup = "製造部";
        filter.zumenNo = "O'Neil";
        filter.maxCount = "-1";
        JobListRequest request = logRequest(filter);
        // Without administrator rights the ownerID=7 condition appears, between PrintGroup and
        // PrintUser.
        request.administrator = false;
        request.userObjectId = "7";
        const std::string query = buildJobListQuery(request);
        const std::string conditions =
            " t_header.HeaderID IS NOT NULL  and t_detail.status in (3,8) and t_header.LastPrintTime IS NOT NULL"
            " and t_header.headerID like 'K00%'"
            " and t_detail.OutputTime BETWEEN '2024/01/01 00:00:00.000' AND '2024/01/31 23:59:59.999'"
            " and t_detail.PrintGroup ='設計部' and t_detail.ownerID=7 and t_detail.PrintUser ='user1'"
            " and t_file.PlanID like 'A-%.tif' and t_header.PrintType ='K' and t_detail.printerID=2"
            " and t_header.GroupName ='製造部' and t_file.ZumenNo ='O''Neil'"
            " ORDER BY t_header.EntryTime DESC, t_detail.ObjectID DESC ";
        QVERIFY2(query.ends_with(conditions), query.c_str());
    }

    // With today at 2024/03/10, period 7 runs from 2024/03/03 and 0 means today only; given dates
    // are used over the period, a From date alone gives an open-ended >=, and an unknown period
    // adds no time condition. The department set view filters on t_header.LastPrintTime, the file
    // view on t_detail.OutputTime.
    void logQueryTimes_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("condition");
        QTest::newRow("range by department set")
            << 1 << "2024/02/01" << "2024/02/29" << "7"
            << " and t_header.LastPrintTime BETWEEN '2024/02/01 00:00:00.000' AND '2024/02/29 23:59:59.999'";
        QTest::newRow("a week back") << 0 << "" << "" << "7"
                                     << " and t_detail.OutputTime BETWEEN '2024/03/03 00:00:00.000' AND "
                                        "'2024/03/10 23:59:59.999'";
        QTest::newRow("today") << 0 << "" << "" << "0"
                               << " and t_detail.OutputTime BETWEEN '2024/03/10 00:00:00.000' AND "
                                  "'2024/03/10 23:59:59.999'";
        QTest::newRow("from only") << 0 << "2024/03/01" << "" << "-1"
                                   << " and t_detail.OutputTime >= '2024/03/01 00:00:00.000'";
        QTest::newRow("unknown period") << 0 << "" << "" << "99999" << "";
    }
    void logQueryTimes() {
        QFETCH(int, view);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, period);
        QFETCH(QString, condition);
        LogFilter filter;
        filter.dateFrom = from.toStdString();
        filter.dateTo = to.toStdString();
        filter.period = period.toStdString();
        JobListRequest request = logRequest(filter);
        // 0 selects ByFile; any other number selects ByDepartmentSet.
        request.view = view == 0 ? JobView::ByFile : JobView::ByDepartmentSet;
        const std::string query = buildJobListQuery(request);
        // Anchoring the condition between LastPrintTime IS NOT NULL and ORDER BY makes any extra
        // time condition fail the test.
        const std::string expected = " and t_header.LastPrintTime IS NOT NULL" + condition.toStdString() + " ORDER BY";
        QVERIFY2(query.find(expected) != std::string::npos, query.c_str());
    }

    // With since set, the range runs from that time to the server's getdate() instead of whole
    // days.
    void differentialLogQuery() {
        JobListRequest request = logRequest({});
        request.since = "2024/03/10 10:00:00.000";
        QVERIFY(buildJobListQuery(request).find(" and t_header.LastPrintTime IS NOT NULL and t_detail.OutputTime "
                                                "BETWEEN '2024/03/10 10:00:00.000' AND getdate()") != std::string::npos);
    }

    // A value with * becomes a like pattern using %; without one it is an exact = comparison.
    void textConditions() {
        QCOMPARE(textCondition("t_file.PlanID", "A*"), std::string("t_file.PlanID like 'A%'"));
        QCOMPARE(textCondition("t_file.PlanID", "A"), std::string("t_file.PlanID ='A'"));
    }

    // For header 12 with details 101 and 102, the transaction updates the header's LastPrintTime
    // and lowers its FileNum by the count of cancellable details, then sets those details to
    // status 8 and clears their sending fields. Both statements use the same condition, DeleteFlag
    // 0 and statuses -1, 7, 6, 10, 4 and 9.
    void cancelStatements() {
        const std::string text = cancelTransaction({{12, {101, 102}}}, "2024/03/10 10:00:00.000");
        const std::string cancellable = "DeleteFlag = 0 AND  Status in (-1, 7, 6, 10, 4, 9)  AND ObjectID IN ( 101 ,102 )";
        QCOMPARE(text, "BEGIN TRANSACTION;\n"
                       "update t_header set LastPrintTime='2024/03/10 10:00:00.000', FileNum = (FileNum - (select "
                       "count(*) from t_detail where " + cancellable + ")) where t_header.ObjectID = ANY ( select "
                       "t_detail.HeaderID from t_detail where deleteFlag=0 AND  Status in (-1, 7, 6, 10, 4, 9)  AND "
                       "ObjectID IN ( 101 ,102 ) );\n"
                       "Update t_detail set Status = 8, OutputTime='2024/03/10 10:00:00.000', SendFlag = 0, RecvTime = "
                       "NULL, EntryNo = NULL, MonitorTime = NULL where " + cancellable + ";\n"
                       "COMMIT TRANSACTION");
    }

    // Pausing sets status 7 and clears the sending fields for details in statuses 2, 4, 6, 9, 10
    // and 11; with the second argument true the id list is matched against HeaderID.
    void pauseStatements() {
        QCOMPARE(pauseUnassignedStatement({5, 6}, false),
                 std::string("Update t_detail set Status=7,SendFlag=0,RecvTime=NULL,EntryNo=NULL,MonitorTime=NULL,"
                             "RestartPoint=0,SortUnit=NULL where Status in (2,4,6,9,10,11) and DeleteFlag=0  and "
                             "ObjectID in (5,6)"));
        QVERIFY(pauseUnassignedStatement({12}, true).ends_with(" and HeaderID in (12)"));
    }

    // With the third field true, resume copies header 12 into a new t_header row, subtracts 2, the
    // number of moved details, in an update of header 12, points 101 and 102 at the newest header
    // and gives 102 EntryNo 2. Without it no header is inserted and the header is reset with
    // FileNum 1.
    void resumeStatements() {
        const std::string split = resumeTransaction({{12, {101, 102}, true}});
        QVERIFY(split.find("INSERT INTO t_header (OwnerID,") != std::string::npos);
        QVERIFY(split.find("FROM t_header WHERE ObjectID = 12") != std::string::npos);
        QVERIFY(split.find("- 2) WHERE DeleteFlag = 0 AND ObjectID = 12") != std::string::npos);
        QVERIFY(split.find("SET HeaderID = (SELECT MAX(ObjectID) FROM t_header) WHERE DeleteFlag = 0 AND ObjectID IN "
                           "( 101 ,102 )") != std::string::npos);
        QVERIFY(split.find("Update t_detail set EntryNo = 2, SortUnit = 0 where DeleteFlag = 0 AND ObjectID = 102") !=
                std::string::npos);
        const std::string whole = resumeTransaction({{12, {101}, false}});
        QVERIFY(whole.find("INSERT INTO") == std::string::npos);
        QVERIFY(whole.find("Update t_header set ServerStatus = 1, FileNum = 1 where") != std::string::npos);
        QVERIFY(whole.find("RecvTime = getDate(), SendFlag = 0, Profile = ''") != std::string::npos);
        QVERIFY(whole.find("t_detail.HeaderID) = 0)") != std::string::npos);
    }

    // Reads from wps/answer: without SearchConfig or ConvertToTiff there is no value, and folder
    // names come back in document order.
    void serverSettings() {
        auto answer = GfxNodeEx::newDocument();
        GfxNode* element = answer->spawn("wps")->spawn("answer");
        QVERIFY(!readSearchFolders(answer.get()));
        QVERIFY(!readConversionTable(answer.get()));

        GfxNode* folders = element->spawn("SearchConfig");
        folders->spawn("Folder")->setAttr("FolderName", "図面庫");
        folders->spawn("Folder")->setAttr("FolderName", "旧図面");
        QCOMPARE(*readSearchFolders(answer.get()), (std::vector<std::string>{"図面庫", "旧図面"}));

        GfxNode* table = element->spawn("ConvertToTiff");
        QVERIFY(!readConversionTable(answer.get()));  // no entries: the start ends
        GfxNode* pdf = table->spawn("Convert");
        pdf->setAttr("Type", "PDF");
        // The empty piece ends the list, so ai after it is not read.
        pdf->spawn("Extension", "pdf,PDF,,ai");
        const auto entries = readConversionTable(answer.get());
        QVERIFY(entries);
        QCOMPARE(entries->front().typeName, std::string("PDF"));
        QCOMPARE(entries->front().extensions, (std::vector<std::string>{"pdf", "PDF"}));
        // One entry without a Type makes the whole table unusable.
        table->spawn("Convert")->spawn("Extension", "tif");  // no Type
        QVERIFY(!readConversionTable(answer.get()));
    }

    // Spaces-only accepts ASCII and full-width spaces but not an empty string; the double-byte
    // check fires on a single kanji.
    void textChecks() {
        QVERIFY(isSpacesOnly(" "));
        QVERIFY(isSpacesOnly("　 　"));
        QVERIFY(!isSpacesOnly(""));
        QVERIFY(!isSpacesOnly(" a "));
        QVERIFY(hasDoubleByteCharacter("pass語"));
        QVERIFY(!hasDoubleByteCharacter("pass-word!"));
    }

    // Every page is open to an administrator and only administrator pages are closed to others;
    // with both flags true the password page is refused.
    void pageAccess() {
        for (const SettingsPageInfo& info : kSettingsPages) {
            const bool adminOnly = info.access == PageAccess::Administrator;
            QCOMPARE(pageAllowed(info.access, false, false), !adminOnly);
            QVERIFY(pageAllowed(info.access, true, false));
        }
        QVERIFY(!pageAllowed(settingsPage(kPasswordPage).access, true, true));
        QCOMPARE(settingsPage(kFreeSizePage).name, "不定形設定");
    }

    // Status 1 has no text and gives an empty string.
    void statusTexts() {
        QCOMPARE(detailStatusText(-1), std::string("エラー"));
        QCOMPARE(detailStatusText(6), std::string("待機中"));
        QCOMPARE(detailStatusText(10), std::string("時刻指定待機中"));
        QCOMPARE(detailStatusText(1), std::string());
    }

    // Details 10 and 11 share header 1, so the department set view has two rows: header 1 with 2
    // files and 2 + 3 = 5 copies, its status shown as detail 11's error (-1) rather than detail
    // 10's 6, and header 2 with its status 7.
    void departmentSetsSumUpTheirFiles() {
        JobListModel model(JobScreenKind::Jobs);
        std::vector<JobRow> rows = {row(1, 10, 6, "2024/01/01 10:00:00.000", "2"),
                                    row(1, 11, -1, "2024/01/01 10:00:00.000", "3"),
                                    row(2, 12, 7, "2024/01/01 11:00:00.000", "1")};
        model.setRows(rows);
        QCOMPARE(model.rowCount(), 3);
        model.setView(JobView::ByDepartmentSet);
        QCOMPARE(model.rowCount(), 2);
        // Finds a column index by key, or -1 when absent.
        const auto column = [&](const char* key) {
            for (int i = 0; i < model.columnCount(); ++i) {
                if (std::string(model.columns()[static_cast<std::size_t>(i)].key) == key) return i;
            }
            return -1;
        };
        QCOMPARE(model.text(0, column("FileCount")), std::string("2"));
        QCOMPARE(model.text(0, column("TotalCopies")), std::string("5"));
        QCOMPARE(model.text(0, column("status")), std::string("エラー"));
        QCOMPARE(model.text(1, column("status")), std::string("一時停止"));
        // The grouped row keeps both its details, and in this view the row key is the header id.
        QCOMPARE(model.detailsOf(0).size(), std::size_t(2));
        QCOMPARE(model.rowKey(1), 2LL);
    }

    // Merging replaces the row with the same detail id and adds new ones, sorts by newest entry
    // time and, with a limit of 2, drops the oldest: 31, 21, 11 becomes 31, 21. With nullopt
    // nothing is dropped and detail 21 takes status 8 in place.
    void differentialRowsMergeByDetail() {
        JobListModel model(JobScreenKind::Log);
        model.setRows({row(2, 21, 3, "2024/01/02 00:00:00.000", "1"), row(1, 11, 3, "2024/01/01 00:00:00.000", "1")});
        model.mergeRows({row(1, 11, 8, "2024/01/01 00:00:00.000", "1"), row(3, 31, 3, "2024/01/03 00:00:00.000", "1")},
                        std::size_t(2));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rows()[0].detailObjectId, 31LL);  // newest first
        QCOMPARE(model.rows()[1].detailObjectId, 21LL);  // the oldest fell off
        model.mergeRows({row(2, 21, 8, "2024/01/02 00:00:00.000", "1")}, std::nullopt);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rows()[1].status, 8);
    }

    // An error row's status cell joins the status text and its ErrorDetail with a colon.
    void errorRowsShowTheirDetail() {
        JobListModel model(JobScreenKind::Jobs);
        JobRow failed = row(1, 10, -1, "2024/01/01 10:00:00.000", "1");
        failed.values[static_cast<int>(JobField::ErrorDetail)] = "用紙切れ";
        model.setRows({failed});
        int statusColumn = -1;
        for (int i = 0; i < model.columnCount(); ++i) {
            if (model.columns()[static_cast<std::size_t>(i)].kind == JobColumnKind::Status) statusColumn = i;
        }
        QCOMPARE(model.text(0, statusColumn), std::string("エラー:用紙切れ"));
    }
};

// Expands to main: the client home first, then the CNUXApp, then this test object built with it.
CLIENT_TEST_MAIN(ClientLogicTest)
#include "ClientLogicTest.moc"
