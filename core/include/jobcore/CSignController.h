#pragma once
// Enters one plot job into the server's database.
//
// A caller prepares the controller with the signed-in session (putRequest), the user,
// the plot kind with its counter, and the plot matrix, then runs EntryPlotDataToDB once
// and reads the warning and error lists from index 0 until a null comes back.
//
// The plot matrix is the node "Root" holding, in this order:
//   DistributionList    one DepartmentCode per receiving department (DeptName,
//                       t_group_ObjectID, Printer01ID, Printer02ID, PrintSouhu,
//                       PrintJobUnit), each holding one output-control cell per drawing
//                       (SerialNo, FileName, BasicInformation@Copies/LeftMargin/XOffset/
//                       YOffset, and the settings the department's defaults are compared with)
//   OriginalDepartment  the departments' default output controls, in the same order
//   DrawingList         one Drawing per drawing (SerialNo, FileName, PlanNo,
//                       LayoutItems; IsLocal when the file is to be uploaded)
//
// What a run writes: a t_header row per department, a t_file row per drawing of each
// department (plus one per cover sheet), a t_detail row per department and drawing with
// copies (plus one per cover sheet), and the size, rotation, stamp and finishing rows
// that a cell changes against its department's defaults. Local drawing files are
// uploaded once per run. At the end every header gets the job number (plot kind name
// followed by the counter in at least four digits) and the details become waiting.
// A job is only stamped when every part of it was registered; otherwise its rows are
// removed again and the run fails (core/registration/RegistrationRun.h has the steps).
//
// Statements are sent in batches: the first header alone, the other headers together,
// and per department the file rows, their detail rows, their path updates and their
// option rows for every FileTransferNum drawings.
//
// Setters and the run give 0 for success and 1 for failure; a failure keeps its text
// for GetErrMsg and writes it to the system log at level 1. Texts are taken whole
// (no length limit).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jobcore/CBaseController.h"
#include "jobcore/Export.h"

class GfxNode;

namespace twplatform {
class ProgressObserver;
}

namespace jobcore_registration {
class DrawingIndex;
class RegistrationRun;
}

class JOBCORE_EXPORT CSignController : public CBaseController {
public:
    CSignController();
    ~CSignController() override;

    // ---- preparing a run ----

    // A null text fails with "パラメータエラー [psz... == NULL]".
    int SetUserObjectID(const char* userObjectId);
    int SetUserName(const char* userName);
    int SetUserGroupObjectID(const char* userGroupObjectId);
    int SetUserGroupName(const char* userGroupName);
    // A counter below 1 fails and keeps what was stored.
    int SetPrintType(const char* printTypeName, int printTypeCounter);
    // Takes the three lists and keeps them as the plot matrix under "Root".
    int SetMatrixXml(std::unique_ptr<GfxNode> distributionList, std::unique_ptr<GfxNode> originalDepartment,
                     std::unique_ptr<GfxNode> drawingList);
    // Pause after each upload; must be above 0 (default 300 ms).
    int SetFtpInterval(long milliseconds);
    // Drawings per database batch (default 50); below 1 counts as 1.
    int SetFileTransferNum(int count);

    // ---- the run ----

    // scheduleTime null: plot at once. jobNumber receives the job number when the
    // headers were stamped (null fails the run). progress may be null.
    int EntryPlotDataToDB(const char* scheduleTime, std::string* jobNumber, twplatform::ProgressObserver* progress);

    const char* GetErrMsg() const { return m_errMsg.c_str(); }
    // Entry index of the last run's lists; null when index is outside them.
    const char* GetErrorMessageFromEntryPlotDataToDB(int index) const;
    const char* GetWarningMessageFromEntryPlotDataToDB(int index) const;

    // ---- building blocks of the run: statements appended to a batch list (a holder
    // whose child "SqlList" holds one "Sql"@value per statement). 0 success, 1 failure
    // (error text set and logged); the detail builder gives 2 for a drawing without copies.

    // The department's header INSERT and look-up. While sharedEntryTime is empty the
    // INSERT runs at once and fills it with the header's EntryTime (firstHeaderObjectId,
    // when given, receives that header's ObjectID).
    int EntryHeaderTableQuery(const char* scheduleTime, const GfxNode* department, std::string& sharedEntryTime,
                              long departmentIndex, GfxNode* batch, long* firstHeaderObjectId = nullptr);
    // Runs an INSERT and its look-up in one transaction; reads ObjectID (and EntryTime).
    int getNewObjectID(const std::string& insert, const std::string& select, long& objectId,
                       std::string* entryTime);
    int EntryFileTableQuery(const GfxNode* outputControl, const GfxNode* drawingList, long drawingIndex,
                            long highestFileObjectId, GfxNode* batch);
    int EntryFileTableForSoufufileQuery(const std::string& distFileFolder, GfxNode* batch, long highestFileObjectId);
    // The number of numbered details the header has.
    int GetEntryNo(long headerObjectId, long& count);
    int EntryDetailTableQuery(long headerObjectId, long fileObjectId, const GfxNode* outputControl,
                              const GfxNode* department, long printer1, long printer2, long entryNo,
                              long drawingIndex, GfxNode* batch);
    int EntryDetailTableForSoufufileQuery(long headerObjectId, long fileObjectId, const GfxNode* department,
                                          long printer1, long printer2, GfxNode* batch);
    int EntrySizeOptionAndAfterProcTableQuery(long detailObjectId, long printer1, long printer2,
                                              const GfxNode* originalDepartment, const GfxNode* outputControl,
                                              GfxNode* batch);
    int GetServerQuillonConfigDataForm(std::string* dataForm);
    // The file name a document-server drawing is shown under: planName's base name with
    // ".pdf" or ".tif" for the portrait types "pdf" and "tiff", else planName.
    static std::string getShowFileName(std::string_view planName, std::string_view portraitType);

    // ---- transfers and the job number ----

    int GetServerTempFolder(std::string* folder);
    int GetDistFileFolder(std::string* folder);
    // Uploads the drawing's local file once per run and appends the DataSource update.
    int SendLocalFileToServerQuery(const GfxNode* drawing, long fileObjectId, GfxNode* transferBatch);
    // Marks the details waiting and stamps the headers (ObjectIDs above 0) with the job
    // number; true when the headers carry it afterwards. jobNumber receives the number
    // whenever something was sent.
    bool UpdateStatus(const std::vector<long>& headerObjectIds, const std::vector<long>& detailObjectIds,
                      int receiveTimeFlag, std::string* jobNumber);
    bool CheckUpdateHeaderTable(const char* jobNumber);
    // Clean-up statements appended directly under list (a "SqlList" element).
    int AddDeleteSQLList(GfxNode* list, const char* table, const std::vector<long>& objectIds);
    int AddDeleteSQLListForDetail(GfxNode* list, const std::vector<long>& detailObjectIds);

    // The prepared values, for callers that show what a run will do.
    const std::string& GetUserObjectID() const { return m_userObjectId; }
    const std::string& GetPrintTypeName() const { return m_printTypeName; }
    int GetPrintTypeCounter() const { return m_printTypeCounter; }
    int GetFileTransferNum() const { return m_fileTransferNum; }
    long GetFtpInterval() const { return m_ftpIntervalMs; }
    const GfxNode* GetMatrixXml() const { return m_matrix.get(); }

private:
    friend class jobcore_registration::RegistrationRun;

    // Sets the error text and logs it at level 1 after the operation's name; returns 1.
    int Fail_(std::string_view operation, std::string message);
    // The stamp check; stampedIds, when given, receives every live header that carries the number.
    bool CheckStamp_(const char* jobNumber, std::vector<long>* stampedIds);
    std::string JobNumber_() const;

    std::string m_userObjectId;
    std::string m_userName;
    std::string m_userGroupObjectId;
    std::string m_userGroupName;
    std::string m_printTypeName;
    int m_printTypeCounter = 0;
    std::unique_ptr<GfxNode> m_matrix;
    std::string m_errMsg;
    // The department's cover sheet: "PrintSouhu" while its header is built, the header
    // row's HaihuFile during its drawings.
    std::string m_coverSheetFile;
    long m_ftpIntervalMs = 300;
    // Local path -> server path of the files uploaded in this run.
    std::unordered_map<std::string, std::string> m_transferredFiles;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    int m_fileTransferNum = 50;
    // While a run lasts: its drawing list by serial number.
    const jobcore_registration::DrawingIndex* m_drawingIndex = nullptr;
};
