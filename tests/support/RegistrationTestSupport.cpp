/*
 * Helpers for registration tests against a demo server. DemoSession signs in and looks up the
 * user's and group's IDs and names; buildMatrix turns departments and drawings into the three XML
 * trees that preparedController hands, with those IDs, to a CSignController. DrawingFiles writes
 * drawing files to a temporary folder, and DatabaseView, jobRows and tableRows read the server's
 * SQLite database to count the rows a registration left.
 */
#include "support/RegistrationTestSupport.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "dav/GfxException.h"
#include "jobcore/CGfxNodeExForDistributionList.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/CPasswd.h"
#include "support/ClientHome.h"

namespace registration_test {

namespace {

// An empty result from CPasswd::encode becomes an exception instead of being sent as a password.
std::string encoded(const std::string& password) {
    const char* cursor = password.c_str();
    const CPasswdText text = CPasswd::encode(cursor);
    if (!text) throw std::runtime_error("the password library is missing");
    return text.get();
}

// Throws with the whole answer's XML when there is no record, so a failing test shows what the
// server sent.
const GfxNode& firstRecord(const GfxNodeEx& answer) {
    const GfxNode* record = answer.getChild("wps/answer/record");
    if (record == nullptr) throw std::runtime_error("no record in " + answer.getXml());
    return *record;
}

}  // namespace

// Joins IDs with commas for SQL IN lists: {3, 5, 9} gives "3,5,9", and an empty list gives an
// empty text.
std::string idList(const std::vector<long>& ids) {
    std::string text;
    for (const long id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

DemoSession::DemoSession(int port, const std::string& loginId, const std::string& password) {
    // Sets the client environment before the first connect, as ClientHome requires.
    tarnwick_test::useTemporaryClientHome();
    m_request.connect("127.0.0.1", port);
    m_request.putGUImode(false);
    const auto answer = m_request.login(loginId, encoded(password), "tyk:0473");
    if (!answer || answer->getChild("wps/answer")->getAttrOr("success") != "true") {
        throw std::runtime_error("the demo user " + loginId + " cannot sign in");
    }
    // Only the user row that is not deleted and has this LoginID is read; its GroupID then looks
    // up the group's name.
    const auto user = m_request.item_list("user", "DeleteFlag=0 AND LoginID='" + loginId + "'");
    const GfxNode& userRecord = firstRecord(*user);
    m_userObjectId = userRecord.getAttrOr("ObjectID");
    m_userName = userRecord.getAttrOr("Name");
    m_groupObjectId = userRecord.getAttrOr("GroupID");
    // std::stol throws when GroupID is empty or not a number.
    const auto group = m_request.item_get("group", std::stol(m_groupObjectId));
    m_groupName = firstRecord(*group).getAttrOr("Name");
}

DemoSession::~DemoSession() {
    try {
        m_request.logout();
    } catch (const GfxExceptionBase&) {
        // A test that stopped the server leaves a session that cannot sign out.
    }
}

int DemoSession::nextCounter(const std::string& kind) {
    const auto answer = m_request.getPrintTypeCounter(kind);
    if (!answer) throw std::runtime_error("no counter for plot kind " + kind);
    // The counter is read from the Counter attribute of wps/answer/PrintType; std::stoi throws
    // when it is not a number.
    return std::stoi(answer->getChild("wps/answer/PrintType")->getAttrOr("Counter"));
}

// Children are picked by index: first the department's column in the distribution list, then the
// drawing within it; either one missing throws out_of_range.
GfxNode& PlotMatrix::cell(int department, int drawing) {
    GfxNode* column = distributionList->getChild(department);
    GfxNode* found = column != nullptr ? column->getChild(drawing) : nullptr;
    if (found == nullptr) throw std::out_of_range("no such cell");
    return *found;
}

// The drawing list is built first because each department's AddDepartment receives it;
// originalDepartment keeps a separate copy of each department's defaults, in the order of
// departments.
PlotMatrix buildMatrix(const std::vector<Department>& departments, const std::vector<Drawing>& drawings) {
    PlotMatrix matrix;
    auto drawingList = std::make_unique<GfxNodeEx>(GfxNode::kElement, "DrawingList");
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        GfxNode& drawing = *drawingList->spawn("Drawing");
        // SerialNo counts from 0 in the order of drawings: the third drawing gets "2".
        drawing.spawn("SerialNo", std::to_string(i));
        GfxNode& fileName = *drawing.spawn("FileName", drawings[i].path.string());
        drawing.spawn("PlanNo", drawings[i].planNo);
        GfxNode& layout = *drawing.spawn("LayoutItems");
        GfxNode& field = *layout.spawn("Field");
        field.setAttr("Name", "図番");
        field.setAttr("Value", drawings[i].planNo);
        // Local drawings are marked on both the Drawing element and its FileName.
        if (drawings[i].local) {
            drawing.setAttr("IsLocal", "TRUE");
            fileName.setAttr("IsLocal", "TRUE");
        }
    }
    auto distributionList = std::make_unique<CGfxNodeExForDistributionList>();
    distributionList->Initialize();
    auto originalDepartment = std::make_unique<GfxNodeEx>(GfxNode::kElement, "OriginalDepartment");
    for (const Department& department : departments) {
        CGfxNodeExForOutputControl defaults;
        defaults.Initialize();
        defaults.SetDeptName(department.name);
        defaults.SetDeptObjectID(std::to_string(department.groupObjectId));
        // A printer number of 0 or less is written as an empty ID.
        defaults.setAttr("Printer01ID", department.printer1 > 0 ? std::to_string(department.printer1) : "");
        defaults.setAttr("Printer02ID", department.printer2 > 0 ? std::to_string(department.printer2) : "");
        SYUTUZU_BASIC_INFORMATION basic;
        basic.copies = department.copies;
        basic.coverSheetFile = department.coverSheet;
        // The cover-sheet flag follows the file name: an empty name gives 0, any other gives 1.
        basic.hasCoverSheet = department.coverSheet.empty() ? 0 : 1;
        defaults.SetBasicInformation(basic, 1, 1);
        PAPER_SIZE_INFORMATION sizes;
        defaults.SetPaperSizeInfo(sizes);
        defaults.SetStampInformation(STAMP_INFORMATION{});
        // Printers 1 and 2 both get default function settings, matching Printer01ID and
        // Printer02ID.
        for (int printer = 1; printer <= 2; ++printer) {
            defaults.SetPrinterFunctionInfo(printer, PRINTER_FUNCTION_INFORMATION{});
            defaults.SetPrinterFunction2Info(printer, PRINTER_FUNCTION2_INFORMATION{});
        }
        distributionList->AddDepartment(defaults, *drawingList);
        originalDepartment->add(defaults.duplicate(true));
    }
    matrix.distributionList = std::move(distributionList);
    matrix.originalDepartment = std::move(originalDepartment);
    matrix.drawingList = std::move(drawingList);
    return matrix;
}

void setCopies(GfxNode& cell, int copies) {
    // Requires the cell to have a BasicInformation child; copies is widened to long long for
    // setAttr.
    cell.getChild("BasicInformation")->setAttr("Copies", static_cast<long long>(copies));
}

// Each file is named prefix + (1000 + index) + ".tif": count 2 with prefix "A" gives A1000.tif and
// A1001.tif.
DrawingFiles::DrawingFiles(int count, std::size_t bytes, const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-drawings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + std::to_string(1000 + i) + ".tif";
        const auto path = m_folder / name;
        std::ofstream out(path, std::ios::binary);
        // The content is a line naming the file, padded with letters from 'a' + (size * 7 + i) %
        // 26 until it reaches bytes.
        std::string content = "drawing " + name + "\n";
        while (content.size() < bytes) content += static_cast<char>('a' + (content.size() * 7 + i) % 26);
        // A header longer than bytes is cut to bytes, and bytes of 0 still gives one byte: bytes 0
        // leaves just "d".
        content.resize(std::max(bytes, std::size_t{1}));
        out << content;
        m_drawings.push_back({path, name, true});
    }
}

DrawingFiles::~DrawingFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string jobNumberOf(int counter) {
    char text[32];
    // At least four digits, zero-padded: 7 gives "K0007", 12345 gives "K12345".
    std::snprintf(text, sizeof text, "K%04d", counter);
    return text;
}

std::vector<std::string> errorsOf(const CSignController& controller) {
    std::vector<std::string> errors;
    // Messages are read by index until the controller returns null.
    for (int i = 0; const char* text = controller.GetErrorMessageFromEntryPlotDataToDB(i); ++i) errors.push_back(text);
    return errors;
}

std::vector<std::string> warningsOf(const CSignController& controller) {
    std::vector<std::string> warnings;
    for (int i = 0; const char* text = controller.GetWarningMessageFromEntryPlotDataToDB(i); ++i) warnings.push_back(text);
    return warnings;
}

std::unique_ptr<CSignController> preparedController(DemoSession& session, PlotMatrix matrix, int counter,
                                                    int fileTransferNum) {
    auto controller = std::make_unique<CSignController>();
    // The controller gets the address of the session's request, not a copy of it.
    controller->putRequest(&session.request());
    // The setters run in this order and the chain stops at the first that returns non-zero; the
    // exception then carries GetErrMsg(). The matrix's trees are moved in by SetMatrixXml.
    if (controller->SetFileTransferNum(fileTransferNum) != 0 ||
        controller->SetUserName(session.userName().c_str()) != 0 ||
        controller->SetUserObjectID(session.userObjectId().c_str()) != 0 ||
        controller->SetUserGroupObjectID(session.groupObjectId().c_str()) != 0 ||
        controller->SetUserGroupName(session.groupName().c_str()) != 0 ||
        controller->SetPrintType("K", counter) != 0 ||
        controller->SetMatrixXml(std::move(matrix.distributionList), std::move(matrix.originalDepartment),
                                 std::move(matrix.drawingList)) != 0 ||
        controller->SetFtpInterval(1) != 0) {
        throw std::runtime_error(std::string("preparing the controller failed: ") + controller->GetErrMsg());
    }
    return controller;
}

DatabaseView::DatabaseView(const std::filesystem::path& dataFolder) {
    const auto path = (dataFolder / "tarnwick.db").string();
    // READWRITE without CREATE, so a missing database file fails instead of being created. The
    // handle is closed on failure because SQLite can return one even then.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path);
    }
    // Waits up to 10 s for locks held by the running server instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
}

DatabaseView::~DatabaseView() { sqlite3_close(m_db); }

std::vector<Row> DatabaseView::rows(const std::string& sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql);
    }
    std::vector<Row> result;
    // Stepping stops at the first result other than a row, so an error mid-query ends the list
    // without throwing.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = sqlite3_column_text(statement, i);
            // Values are kept as text keyed by column name; SQL NULL becomes the text "NULL".
            row[sqlite3_column_name(statement, i)] = text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return result;
}

long DatabaseView::number(const std::string& sql) const {
    const auto found = rows(sql);
    if (found.empty() || found.front().empty()) throw std::runtime_error("no value from " + sql);
    // Takes the row's first entry, so the query should select a single value; std::stol throws on
    // text that is not a number.
    return std::stol(found.front().begin()->second);
}

void DatabaseView::exec(const std::string& sql) const {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown";
        // sqlite3_exec allocates the message itself, so it is freed with sqlite3_free once copied.
        sqlite3_free(error);
        throw std::runtime_error(message + " in " + sql);
    }
}

JobRows jobRows(const DatabaseView& database, const std::string& jobNumber) {
    JobRows job;
    // Header rows marked deleted are skipped, and the IDs come back in ObjectID order.
    for (const Row& row : database.rows("select ObjectID from t_header where DeleteFlag = 0 and HeaderID = '" +
                                        jobNumber + "' order by ObjectID")) {
        job.headers.push_back(std::stol(row.at("ObjectID")));
    }
    // With no header rows the job is returned with only its empty header list set.
    if (job.headers.empty()) return job;
    const std::string headers = idList(job.headers);
    const std::string details = "select ObjectID from t_detail where HeaderID in (" + headers + ")";
    job.details = database.number("select count(*) from t_detail where HeaderID in (" + headers + ")");
    job.files = database.number("select count(distinct FileID) from t_detail where HeaderID in (" + headers + ")");
    // Options count rows of both matrix tables whose DetailID belongs to one of the job's details.
    job.options = database.number("select count(*) from t_print_sizeOption_matrix where DetailID in (" + details +
                                  ")") +
                  database.number("select count(*) from t_printer_afterProc_matrix where DetailID in (" + details +
                                  ")");
    return job;
}

TableRows tableRows(const DatabaseView& database) {
    TableRows rows;
    // Counts every row of each table, with no DeleteFlag filter.
    rows.headers = database.number("select count(*) from t_header");
    rows.files = database.number("select count(*) from t_file");
    rows.details = database.number("select count(*) from t_detail");
    rows.options = database.number("select count(*) from t_print_sizeOption_matrix") +
                   database.number("select count(*) from t_printer_afterProc_matrix");
    return rows;
}

void RecordingObserver::setFlagAddress(const int* flag) {
    // Records only whether the flag pointer is null, not the value it points to.
    events.push_back(flag != nullptr ? "flag" : "flag:null");
}
// Each callback appends one text event, so a test can compare the sequence, for example begin,
// range:3, pos:1, end.
void RecordingObserver::setRange(int range) { events.push_back("range:" + std::to_string(range)); }
void RecordingObserver::beginWaitCursor() { events.push_back("begin"); }
void RecordingObserver::endWaitCursor() { events.push_back("end"); }
void RecordingObserver::setProcessMessage(std::string_view text) { events.push_back("message:" + std::string(text)); }
void RecordingObserver::setPosition(int position) { events.push_back("pos:" + std::to_string(position)); }

}  // namespace registration_test
