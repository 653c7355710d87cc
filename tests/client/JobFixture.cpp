/*
 * Builds registered jobs straight in the server's database through a request signed in as
 * administrator. add resolves the owner and department, inserts a header, then file and detail
 * rows in batches, each INSERT followed by a SELECT that reads back the new row's ObjectID. It
 * then stamps the job number and marks the details received. All SQL goes through rows(), which
 * sends one batch via execsql and turns every returned record's attributes into a string map.
 * setStatus later moves details on to printed, cancelled or error states.
 */
#include "JobFixture.h"

#include <stdexcept>

#include "dav/GfxNode.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"

namespace client_test {

namespace {

// The values strings built in this file are positional against these column lists, so changing a
// list means changing every matching values(...) built for that table.
const std::string kHeaderColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,ServerStatus,WorkFileDelete,UserGroupID,"
    "GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,FileNum,PrintType,WorkField,LastPrintTime,LastRecvTime,"
    "JobUnit,HaihuFile,HaihuFile2)";
const std::string kFileColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,PlanID,ZumenNo,OriginalSize,FileWidth,FileLength,LayoutItems,InputType,"
    "DataSource,WorkFile,FileStatus,FileErrorDetail,Profile)";
const std::string kDetailColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,FileID,PrintUser,PrintGroup,Status,OutputType,PrinterID,Copies,"
    "TotalCopies,OutputSize,StampFileName,OptionsetTime,OutputTime,RecvUserID,RecvTime,ErrorCode,ErrorDetail,"
    "WhiteSpaceL,WhiteSpaceR,OffsetX,OffsetY,SendFlag,Profile,IsSoufuFile,RestartPoint,EntryNo,SortUnit)";

// Every text placed inside SQL quotes passes through q for escaping; numbers go through n
// unquoted.
std::string q(const std::string& text) { return CSqlBatch::Escape(text); }
std::string n(long long number) { return std::to_string(number); }

std::string joined(const std::vector<long long>& ids) {
    std::string text;
    for (const long long id : ids) text += (text.empty() ? "" : ",") + n(id);
    return text;
}

}  // namespace

// Connects and signs in with an encoded password; no answer or a refusal throws, so a fixture
// never exists without a session.
JobFixture::JobFixture(int port) {
    m_request.connect("127.0.0.1", port);
    const char* password = "admin";
    const CPasswdText encoded = CPasswd::encode(password);
    const auto answer = m_request.login("admin", encoded.get(), "tyk:0473");
    if (!answer || CServerAnswer::Refused(*answer)) throw std::runtime_error("the fixture cannot sign in");
}

// Logout may throw if the server has already stopped; a destructor must not let that escape.
JobFixture::~JobFixture() {
    try {
        m_request.logout();
    } catch (...) {
        // The server may be gone already.
    }
}

// One round trip per call; add relies on the records coming back one per look-up in batch order. A
// missing answer throws, and all values stay strings.
std::vector<Row> JobFixture::rows(const std::vector<std::string>& statements) {
    const auto answer = m_request.execsql(CSqlBatch::Make(statements));
    if (!answer) throw std::runtime_error("execsql gave no answer");
    std::vector<Row> result;
    for (const GfxNode* record : CServerAnswer::Records(*answer)) {
        Row row;
        for (const auto& [name, value] : record->getAttrs()) row[name] = value;
        result.push_back(std::move(row));
    }
    return result;
}

void JobFixture::run(const std::vector<std::string>& statements) { rows(statements); }

std::vector<Row> JobFixture::query(const std::string& select) { return rows({select}); }

// Takes the first non-deleted user with that login; none found throws, and a non-numeric ObjectID
// makes stoll throw.
long long JobFixture::userObjectId(const std::string& login) {
    const auto users = query("select ObjectID from t_user where LoginID = '" + q(login) + "' and DeleteFlag = 0");
    if (users.empty()) throw std::runtime_error("no user " + login);
    return std::stoll(users.front().at("ObjectID"));
}

// Joins the user with their group for the user id, group ObjectID and group code, and looks the
// department up separately by GroupID. Either lookup coming back empty throws.
JobFixture::Owner JobFixture::ownerOf(const PlannedJob& planned) {
    const auto owners = query("select t_user.ObjectID as UserID, t_user.GroupID as UserGroupID, t_group.GroupID as "
                              "UserGroupName from t_user, t_group where t_user.LoginID = '" + q(planned.owner) +
                              "' and t_group.ObjectID = t_user.GroupID");
    const auto departments = query("select ObjectID from t_group where GroupID = '" + q(planned.department) + "'");
    if (owners.empty() || departments.empty()) throw std::runtime_error("unknown owner or department");
    return {owners.front().at("UserID"), owners.front().at("UserGroupID"), owners.front().at("UserGroupName"),
            departments.front().at("ObjectID")};
}

// The header and its look-up (the first header of a job is entered at once).
CreatedJob JobFixture::addHeader(const PlannedJob& planned, const Owner& owner, std::size_t files) {
    // addHeader prefixes kind to the zero-padded counter: kind P and counter 1 give P0001, and
    // counters above 9999 give five or more digits.
    const std::string atOnce = planned.printAtOnce ? "1" : "0";
    const std::string fileCount = n(static_cast<long long>(files));
    CreatedJob job;
    char number[64];
    std::snprintf(number, sizeof number, "%s%04d", planned.kind.c_str(), planned.counter);
    job.number = number;
    // The header goes in with HeaderID NULL and statuses -1; the look-up repeats those values and
    // takes the newest match to find the ObjectID the server assigned.
    const auto header = rows(
        {"insert into t_header " + kHeaderColumns + " values(" + owner.userId + ", 1, getDate(), 0, NULL, getDate(), "
         "-1, -1, 0, " + owner.groupId + ", " + owner.departmentId + ", '" + q(planned.department) + "', " + atOnce +
         ", getDate(), 0, " + fileCount + ", '" + q(planned.kind) + "', NULL, NULL, NULL, 0, '', NULL)",
         "select TOP 1 ObjectID, EntryTime, '0' as HeaderEntryIndex, HaihuFile from t_header where OwnerID = " +
             owner.userId + " and ModifyID = 1 and DeleteFlag = 0 and HeaderID IS NULL and OrderStatus = -1 and "
             "ServerStatus = -1 and WorkFileDelete = 0 and GroupID = " + owner.departmentId + " and GroupName = '" +
             q(planned.department) + "' and PrintAtOnce = " + atOnce + " and OutputOption = 0 and FileNum = " +
             fileCount + " and PrintType = '" + q(planned.kind) + "' order by EntryTime DESC ,objectID DESC"});
    // at(0) throws if the look-up found no header.
    job.header = std::stoll(header.at(0).at("ObjectID"));
    return job;
}

// The job number and the details received.
void JobFixture::stamp(const CreatedJob& job) {
    // Runs only after the details exist: they become received (6) with RecvTime, and the header
    // gets its job number and ServerStatus 1.
    run({"update t_detail set Status = 6, RecvTime = getdate() where ObjectID In (" + joined(job.details) + ")",
         "update t_header set HeaderID = '" + q(job.number) + "', ServerStatus = 1 where ObjectID = " + n(job.header)});
}

// file and entryNo are inserted unquoted as SQL expressions, which lets addMany pass column names;
// every detail starts at Status 1 bound to planned.printer.
std::string JobFixture::detailValues(const PlannedJob& planned, const Owner& owner, const CreatedJob& job,
                                     const std::string& file, const std::string& entryNo) {
    return owner.userId + ", 1, getDate(), 0, " + n(job.header) + ", " + file + ", '" + q(planned.owner) + "', '" +
           q(owner.groupName) + "', 1, 0, " + n(planned.printer) + ", 1, 1, NULL, NULL, NULL, NULL, " + owner.userId +
           ", NULL, NULL, NULL, 0, 0, 0, 0, 0, NULL, 0, 0, " + entryNo + ", 0";
}

CreatedJob JobFixture::add(const PlannedJob& planned) {
    const Owner owner = ownerOf(planned);
    CreatedJob job = addHeader(planned, owner, planned.files.size());

    // File rows, each with its look-up.
    std::vector<std::string> fileBatch;
    for (std::size_t i = 0; i < planned.files.size(); ++i) {
        // For job P0001 and file 1.tif the PlanID is P0001-1.tif, with DataSource
        // /srv/drawings/P0001-1.tif and ZumenNo DOC-1.
        const std::string plan = q(job.number + "-" + planned.files[i]);
        const std::string source = "/srv/drawings/" + plan;
        fileBatch.push_back("insert into t_file " + kFileColumns + " values(" + owner.userId + ", 1, getDate(), 0, '" +
                            plan + "', 'DOC-" + n(static_cast<long long>(i) + 1) + "', NULL, 0, 0, '', 0, '" + source +
                            "', NULL, 1, NULL, NULL)");
        fileBatch.push_back("select TOP 1 ObjectID, '" + n(static_cast<long long>(i)) +
                            "' as FileIndexNo from t_file where OwnerID = " + owner.userId +
                            " and ModifyID = 1 and DeleteFlag = 0 and PlanID = '" + plan +
                            "' and OriginalSize IS NULL and FileWidth = 0 and FileLength = 0 and InputType = 0 and "
                            "DataSource = '" + source +
                            "' and WorkFile IS NULL and FileStatus = 1  order by ModifyTime DESC ,objectID DESC");
    }
    std::vector<std::string> files;
    // File ids are kept in batch order, so files[i] matches planned.files[i].
    for (const Row& row : rows(fileBatch)) files.push_back(row.at("ObjectID"));

    // Detail rows, each with its look-up.
    std::vector<std::string> detailBatch;
    const std::string printer = n(planned.printer);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // EntryNo counts from 1 in file order.
        const std::string entryNo = n(static_cast<long long>(i) + 1);
        detailBatch.push_back("insert into t_detail " + kDetailColumns + " values(" +
                              detailValues(planned, owner, job, files[i], entryNo) + ")");
        detailBatch.push_back("select TOP 1 ObjectID, FileID, HeaderID, '" + entryNo + "' as DetailIndexNo, '" +
                              n(static_cast<long long>(i)) + "' as FileIndexNo from t_detail where OwnerID = " +
                              owner.userId + " and ModifyID = 1 and DeleteFlag = 0 and HeaderID = " + n(job.header) +
                              " and FileID = " + files[i] + " and Status = 1 and PrinterID = " + printer +
                              " and TotalCopies = 1 and WhiteSpaceL = 0 and WhiteSpaceR = 0 and OffsetX = 0 and "
                              "OffsetY = 0 order by ModifyTime DESC ,objectID DESC");
    }
    // Detail ids follow the file order, so job.details[i] belongs to planned.files[i].
    for (const Row& row : rows(detailBatch)) job.details.push_back(std::stoll(row.at("ObjectID")));
    stamp(job);
    return job;
}

// Numbers files from 1, so 3 files under K0001 become K0001-1.tif to K0001-3.tif.
CreatedJob JobFixture::addMany(const PlannedJob& planned, int files) {
    const Owner owner = ownerOf(planned);
    CreatedJob job = addHeader(planned, owner, static_cast<std::size_t>(files));
    std::string fileRows;
    for (int i = 1; i <= files; ++i) {
        fileRows += (i > 1 ? ", (" : "(") + owner.userId + ", 1, getDate(), 0, '" + q(job.number) + "-" + n(i) +
                    ".tif', 'DOC-" + n(i) + "', NULL, 0, 0, '', 0, '/srv/drawings/" + q(job.number) + "-" + n(i) +
                    ".tif', NULL, 1, NULL, NULL)";
    }
    // Finds this job's files by owner and the PlanID prefix, e.g. K0001-%.
    const std::string ownFiles = "t_file.OwnerID = " + owner.userId + " and t_file.PlanID like '" + q(job.number) +
                                 "-%' and t_file.DeleteFlag = 0";
    // Passing t_file.ObjectID twice makes each detail's EntryNo equal its file's ObjectID, not
    // 1..n. The final SELECT returns the details ordered by ObjectID.
    const auto inserted = rows(
        {"insert into t_file " + kFileColumns + " values " + fileRows,
         "insert into t_detail " + kDetailColumns + " select " +
             detailValues(planned, owner, job, "t_file.ObjectID", "t_file.ObjectID") + " from t_file where " + ownFiles,
         "select ObjectID from t_detail where HeaderID = " + n(job.header) + " order by ObjectID"});
    for (const Row& row : inserted) job.details.push_back(std::stoll(row.at("ObjectID")));
    stamp(job);
    return job;
}

void JobFixture::setStatus(const std::vector<long long>& details, int status, const std::string& errorDetail) {
    const std::string ids = joined(details);
    // Only printed (3) and cancelled (8) count as ended: those get OutputTime and, through a
    // subquery on the details, their headers' LastPrintTime.
    const bool ended = status == 3 || status == 8;
    std::string set = "Status = " + n(status);
    if (ended) set += ", OutputTime = getdate()";
    // Status -1 also records ErrorCode 1 and the escaped error text, e.g. setStatus(ids, -1,
    // "紙詰まり").
    if (status == -1) set += ", ErrorCode = 1, ErrorDetail = '" + q(errorDetail) + "'";
    std::vector<std::string> statements = {"update t_detail set " + set + " where ObjectID in (" + ids + ")"};
    if (ended) {
        statements.push_back("update t_header set LastPrintTime = getdate() where ObjectID in (select HeaderID from "
                             "t_detail where ObjectID in (" + ids + "))");
    }
    run(statements);
}

}  // namespace client_test
