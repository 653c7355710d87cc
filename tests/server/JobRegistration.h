/*
 * Builds plot jobs on a running server through the wire client, the way the registration run does,
 * and hands back their ids for later statements. A JobRegistrar signs in once when it is built and
 * sends every request on that port and session, through sql(), upload() or counterOf().
 * registerJob() takes a PlannedJob in a fixed order: the header, then for each drawing a file row,
 * a detail row and its option rows, then the cover sheet's file and detail, then the job number
 * from the plot kind's counter, the details moved to status 6 and the header stamped with the
 * number. The RegisteredJob it returns carries the number, the header id and the detail ids.
 */
#pragma once
// Registers plot jobs on a running tarnwickd the way the registration run does, with
// its statement texts over the wire: the header, the uploaded drawings' file rows, the
// details, their size-option and finishing rows, then the commit (details to 6, the
// header stamped with the job number). One department per job, signed in as user1
// (ObjectID 2, department 製造部).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WireClient.h"

namespace tarnwickd::testing {

// One drawing of a plan; each sizeOptions and finishing string is split at commas by fields() into
// exactly four parts, with missing parts empty and extra ones dropped.
struct PlannedDrawing {
    std::filesystem::path file;
    // Goes into the detail's TotalCopies; the detail's Copies column is written as 1 whatever this
    // holds.
    int copies = 1;
    // Becomes the detail's PrinterID and the PrinterID of its finishing rows; the first drawing's
    // value is also used for the cover sheet's detail.
    long long printerId = 1;                // 1 PLOTTER-A, 2 PLOTTER-B; -1: none bound
    std::vector<std::string> sizeOptions;   // "GROUP,PaperSize,PrintDirect,SizeValue"
    std::vector<std::string> finishing;     // "GROUP,AfterProcID,PrintDirect,PaperSize"
    // When empty, the file is uploaded and the FilePath the server answers with becomes the t_file
    // DataSource; when set, nothing is uploaded.
    std::string dataSource;                 // instead of uploading the file: this path as it stands
};

struct PlannedJob {
    // Prefix of the job number, and the PrintType whose counter gives the number's digits; it is
    // also the header's PrintType.
    std::string plotKind = "K";
    std::string department = "設計部";
    // Written as the header's GroupID, next to department as GroupName.
    long long departmentId = 1;
    // When set, the header gets PrintAtOnce 0 with this text quoted as ScheduleTime, and the
    // details get RecvTime NULL at commit; when unset, PrintAtOnce is 1, ScheduleTime getDate()
    // and RecvTime getdate().
    std::optional<std::string> scheduleTime;  // "YYYY/MM/DD HH:MM:SS": a time-specified job
    // Stored as the header's HaihuFile; when not empty it adds one more detail, flagged
    // IsSoufuFile 1, whose file points at the layout folder plus a backslash plus this name plus
    // ".lay".
    std::string coverSheet;                   // a layout of layouts/, e.g. "SOUHU1"
    std::filesystem::path layoutFolder;       // where the cover sheet lies (the server's layouts/)
    // registerJob takes the cover sheet's printer from front(), so a job with a cover sheet needs
    // at least one drawing.
    std::vector<PlannedDrawing> drawings;
};

struct RegisteredJob {
    std::string jobNumber;
    long long headerId = 0;
    std::vector<long long> detailIds;  // in drawing order; the cover sheet's last
};

// The inserts write OwnerID 2, PrintUser 'user1' and RecvUserID 2 whatever login the constructor
// is given; only the session sent with each request follows the login.
class JobRegistrar {
public:
    explicit JobRegistrar(unsigned short port, const std::string& login = "user1", const std::string& password = "pass1")
        : m_port(port), m_session(sessionOf(port, login, password)) {}

    // Sends all statements in one SqlList request; the default transaction flag picks
    // execsqltransaction, which insert() uses so an insert and its lookup select travel together,
    // while registerJob passes false for its later batches.
    Answer sql(const std::vector<std::string>& statements, bool transaction = true) {
        auto request = makeRequest("BBS", transaction ? "execsqltransaction" : "execsql", m_session);
        GfxNode* list = request.request->spawn("SqlList");
        for (const auto& statement : statements) list->spawn("Sql")->setAttr("value", statement);
        return exchange(m_port, request);
    }

    // One column of the first record of a query ("" when there is none).
    std::string value(const std::string& query, const std::string& column) {
        // Runs without a transaction, and a failed answer or empty result yields "" instead of
        // throwing, unlike the registration steps.
        const Answer answer = sql({query}, false);
        const GfxNode* record = answer.success() ? answer.record(0) : nullptr;
        return record ? record->getAttrOr(column) : std::string();
    }

    // Every failing step throws runtime_error through expectSuccess, and the rows written before
    // it stay in the database.
    RegisteredJob registerJob(const PlannedJob& job) {
        RegisteredJob registered;
        // Two drawings and cover sheet "SOUHU1", for example, give FileNum 3; no cover sheet gives
        // just the drawing count.
        const int fileCount = static_cast<int>(job.drawings.size()) + (job.coverSheet.empty() ? 0 : 1);
        const bool timed = job.scheduleTime.has_value();
        const std::string schedule = timed ? "'" + *job.scheduleTime + "'" : "getDate()";
        // HeaderID is left NULL until the final update, which is what the lookup select keys on,
        // newest EntryTime first, to get the new row's ObjectID.
        registered.headerId = insert(
            "insert into t_header (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,ServerStatus,"
            "WorkFileDelete,UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,FileNum,PrintType,"
            "WorkField,LastPrintTime,LastRecvTime,JobUnit,HaihuFile,HaihuFile2) values(2, 1, getDate(), 0, NULL, "
            "getDate(), -1, -1, 0, 2, " + std::to_string(job.departmentId) + ", '" + job.department + "', " +
                (timed ? "0" : "1") + ", " + schedule + ", 0, " + std::to_string(fileCount) + ", '" + job.plotKind +
                "', NULL, NULL, NULL, 0, '" + job.coverSheet + "', NULL)",
            "select TOP 1 ObjectID from t_header where OwnerID = 2 and HeaderID IS NULL order by EntryTime DESC ,objectID DESC");

        // Entry numbers run from 1 in drawing order; the cover sheet's detail gets EntryNo 0.
        long long entryNo = 0;
        for (const auto& drawing : job.drawings) {
            // The file row's PlanID is the bare file name, which insertFile's lookup matches on to
            // find the row again.
            const long long file = insertFile(drawing.file.filename().string(),
                                              drawing.dataSource.empty() ? upload(drawing.file) : drawing.dataSource);
            const long long detail = insertDetail(registered.headerId, file, drawing.printerId, drawing.copies, ++entryNo, 0);
            // Size-option and finishing rows of this detail, sent together in one request without
            // a transaction, and not sent at all when there are none.
            std::vector<std::string> rows;
            for (const auto& option : drawing.sizeOptions) {
                const auto f = fields(option);
                // PrintDirect, the third field, goes in unquoted and so must be numeric text;
                // "G,A1,0,X" gives GroupName 'G', PaperSize 'A1', PrintDirect 0, SizeValue 'X'.
                rows.push_back("insert into t_print_sizeOption_matrix (OwnerID,ModifyID,ModifyTime,DeleteFlag,DetailID,"
                               "GroupName,PaperSize,PrintDirect,SizeValue) values(2, 1, getDate(), 0, " +
                               std::to_string(detail) + ", '" + f[0] + "', '" + f[1] + "', " + f[2] + ", '" + f[3] + "')");
            }
            for (const auto& finishing : drawing.finishing) {
                const auto f = fields(finishing);
                // Fields are placed out of order here: the first is AfterProcGroupName, the second
                // Printer_afterProcID and the third PrintDirect, both unquoted, the fourth
                // PaperSize; PrinterID comes from the drawing.
                rows.push_back("insert into t_printer_afterProc_matrix (OwnerID,ModifyID,ModifyTime,DeleteFlag,DetailID,"
                               "PrinterID,Printer_afterProcID,PrintDirect,AfterProcGroupName,PaperSize) values(2, 1, "
                               "getDate(), 0, " + std::to_string(detail) + ", " + std::to_string(drawing.printerId) +
                               ", " + f[1] + ", " + f[2] + ", '" + f[0] + "', '" + f[3] + "')");
            }
            if (!rows.empty()) expectSuccess(sql(rows, false));
            registered.detailIds.push_back(detail);
        }
        if (!job.coverSheet.empty()) {
            // PlanID is 送付票( plus the layout name plus ), and DataSource is the folder with a
            // backslash separator, so "SOUHU1" gives the folder followed by \SOUHU1.lay.
            const long long file = insertFile("送付票(" + job.coverSheet + ")",
                                              (job.layoutFolder.string() + "\\" + job.coverSheet + ".lay"));
            registered.detailIds.push_back(
                insertDetail(registered.headerId, file, job.drawings.front().printerId, 1, 0, 1));
        }

        const std::string counter = counterOf(job.plotKind);
        // Pads the counter with zeros to four digits: kind K with counter "12" gives K0012, and a
        // counter of four or more digits is used as it is because min brings the padding down to
        // zero.
        registered.jobNumber = job.plotKind + std::string(4 - std::min<std::size_t>(4, counter.size()), '0') + counter;
        std::string ids;
        // Detail ids 10, 11 and 12, for example, become "10,11,12" for the In list.
        for (long long id : registered.detailIds) ids += (ids.empty() ? "" : ",") + std::to_string(id);
        // The details reach Status 6 before the header gets its job number and ServerStatus 1.
        expectSuccess(sql({std::string("update t_detail set Status = 6, RecvTime = ") + (timed ? "NULL" : "getdate()") +
                           " where ObjectID In (" + ids + ")"},
                          false));
        expectSuccess(sql({"update t_header set HeaderID = '" + registered.jobNumber +
                           "', ServerStatus = 1 where ObjectID = " + std::to_string(registered.headerId)},
                          false));
        return registered;
    }

    const std::string& session() const { return m_session; }

private:
    // Turns a failed answer into a runtime_error carrying the server's message, which ends
    // registerJob at that step.
    static void expectSuccess(const Answer& answer) {
        if (!answer.success()) throw std::runtime_error("registration statement failed: " + answer.message());
    }

    // "A,B" gives {"A","B","",""}, "A,B,C,D,E" is cut to its first four parts, and an empty text
    // gives four empty parts.
    static std::vector<std::string> fields(const std::string& text) {
        std::vector<std::string> parts{""};
        for (char c : text) {
            if (c == ',') {
                parts.emplace_back();
            } else {
                parts.back() += c;
            }
        }
        parts.resize(4);
        return parts;
    }

    // Both statements go in one transactional request, and the ObjectID of the answer's first
    // record, the lookup's result, is parsed with stoll.
    long long insert(const std::string& insertText, const std::string& lookUp) {
        const Answer answer = sql({insertText, lookUp});
        expectSuccess(answer);
        return std::stoll(answer.record(0)->getAttrOr("ObjectID"));
    }

    // Sends an ftp request naming the local path with an empty svrTmpDir, passing the path to
    // exchange as well, and returns the FilePath the server answers with.
    std::string upload(const std::filesystem::path& file) {
        auto request = makeRequest("BBS", "ftp", m_session);
        GfxNode* ftp = request.request->spawn("param-list")->spawn("ftp-file");
        ftp->setAttr("name", file.string());
        ftp->setAttr("svrTmpDir", "");
        const Answer answer = exchange(m_port, request, file.string());
        expectSuccess(answer);
        return answer.attr("FilePath");
    }

    // FileStatus is 1; the lookup takes the newest OwnerID 2 row with this PlanID, so two drawings
    // of the same file name each find the row just inserted.
    long long insertFile(const std::string& planId, const std::string& dataSource) {
        return insert("insert into t_file (OwnerID,ModifyID,ModifyTime,DeleteFlag,PlanID,ZumenNo,OriginalSize,FileWidth,"
                      "FileLength,LayoutItems,InputType,DataSource,WorkFile,FileStatus,FileErrorDetail,Profile) values(2, 1, "
                      "getDate(), 0, '" + planId + "', '', NULL, 0, 0, NULL, 0, '" + dataSource + "', NULL, 1, NULL, NULL)",
                      "select TOP 1 ObjectID from t_file where OwnerID = 2 and PlanID = '" + planId +
                          "' order by ModifyTime DESC ,objectID DESC");
    }

    // Every detail starts at Status 1, which the lookup matches on together with header and file,
    // with PrintUser 'user1', PrintGroup '製造部' and IsSoufuFile set from coverSheet.
    long long insertDetail(long long header, long long file, long long printer, int copies, long long entryNo,
                           int coverSheet) {
        return insert("insert into t_detail (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,FileID,PrintUser,PrintGroup,"
                      "Status,OutputType,PrinterID,Copies,TotalCopies,OutputSize,StampFileName,OptionsetTime,OutputTime,"
                      "RecvUserID,RecvTime,ErrorCode,ErrorDetail,WhiteSpaceL,WhiteSpaceR,OffsetX,OffsetY,SendFlag,Profile,"
                      "IsSoufuFile,RestartPoint,EntryNo,SortUnit) values(2, 1, getDate(), 0, " + std::to_string(header) +
                          ", " + std::to_string(file) + ", 'user1', '製造部', 1, 0, " + std::to_string(printer) + ", 1, " +
                          std::to_string(copies) + ", NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, 0, 0, 0, 0, 0, NULL, " +
                          std::to_string(coverSheet) + ", 0, " + std::to_string(entryNo) + ", 0)",
                      "select TOP 1 ObjectID from t_detail where OwnerID = 2 and HeaderID = " + std::to_string(header) +
                          " and FileID = " + std::to_string(file) + " and Status = 1 order by ModifyTime DESC ,objectID DESC");
    }

    // Asks getprinttypecount for the plot kind and returns the Counter attribute of the answer's
    // PrintType child as text.
    std::string counterOf(const std::string& plotKind) {
        auto request = makeRequest("BBS", "getprinttypecount", m_session);
        request.request->spawn("PrintType")->setAttr("TypeName", plotKind);
        const Answer answer = exchange(m_port, request);
        expectSuccess(answer);
        return answer.node().getChild("PrintType")->getAttrOr("Counter");
    }

    unsigned short m_port;
    std::string m_session;
};

}  // namespace tarnwickd::testing
