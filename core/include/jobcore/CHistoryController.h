#pragma once
// The history of plot jobs, looked up by job number: as CSV text (one line per header
// of the job, or one line per detail) or, when no CSV file is open, as a result node
// of detail records for a caller to display.
//
// CSV: the file is opened by InitCsvFile, which writes the column line; lines are
// separated by ", " and end with "\n"; the text is CP932. A value holding a comma, a
// double quote or a line break is put in double quotes (its own doubled), so it
// stays one field; every other value stands as it is. The file replaces an earlier
// one only when CloseCsvFile completes it: a controller dropped before that, or a
// second InitCsvFile, leaves the earlier file as it was.
//
// Reading a job (ReadJob, and the CSV and node writers through it): the live headers
// with the job number; per header its details; names looked up once per ID:
//   department   header.GroupID  -> group.GroupID
//   user         header.OwnerID  -> user.LoginID
//   drawing      detail.FileSerialID -> file.PlanID of (header, serial), or, for a job
//                without serial IDs (as this system registers), detail.FileID -> file.PlanID
//   distribution detail.DivisionSerialID -> division -> group.GroupID, or, for a job
//                without divisions, the header's own department
//   printer      detail.PrinterID -> printer.PrinterID (none while it is empty or -1)
//   copies       detail.TotalCopies (what is printed), detail.Copies when it is 0 or absent
// Status texts and marks: see core/jobs/JobStatus.h.
//
// Failures: GfxException with "ファイルのオープン処理に失敗しました。",
// "出図番号:%s がありません。", or the server's or the connection's text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jobcore/CBaseController.h"
#include "jobcore/DIzizTable.h"
#include "jobcore/Export.h"
#include "jobcore/JobHistory.h"

class GfxNode;
class GfxNodeEx;
class GfxReplacingFile;
namespace jobcore_jobs {
struct FoundRow;
}

class JOBCORE_EXPORT CHistoryController : public CBaseController {
public:
    CHistoryController();
    ~CHistoryController() override;

    // headerList: the header list's columns, else the detail list's.
    void InitCsvFile(const std::string& path, bool headerList);
    void WriteCsvForHeader(std::string_view jobNumber);
    // Lines into the open file, else records into the result node.
    void WriteCsvForDetail(std::string_view jobNumber);
    // The detail lines of a list the caller holds (records under "kelvane/answer");
    // nothing without an open file.
    void WriteCsvForDetail(const GfxNode& detailList);
    // Completes the file and puts it in place.
    void CloseCsvFile();
    // The records of the last WriteCsvForDetail without a file (root "jobcore", child
    // "answer"); null before one.
    const GfxNode* GetResultDetail() const;

    // The job's headers and details, names looked up. Throws "出図番号:%s がありません。".
    std::vector<JobHistoryHeader> ReadJob(std::string_view jobNumber, bool withDetails = true);

    // Lookups: one column of the last matching live row; empty when none matches.
    std::string getPrinterID(std::string_view printerObjectId);
    std::string getPlanID(std::string_view headerObjectId, std::string_view fileSerialId);
    std::string getDistribution(std::string_view headerObjectId, std::string_view divisionSerialId);
    std::string getGroupID(std::string_view groupObjectId);
    using CBaseController::getLoginID;
    std::string getLoginID(std::string_view userObjectId);

    static constexpr const char* kOpenFailedMessage = "ファイルのオープン処理に失敗しました。";

private:
    class NameCache;

    DIzizTable& Table_();
    void WriteLine_(const std::vector<std::string>& fields);
    JobHistoryHeader ReadHeader_(const jobcore_jobs::FoundRow& header, bool withDetails, NameCache& names);

    DIzizTable m_table;
    std::unique_ptr<GfxReplacingFile> m_file;
    std::unique_ptr<GfxNodeEx> m_resultDetail;
};
