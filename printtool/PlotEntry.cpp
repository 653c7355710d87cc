// Registering the plot matrix: the plot kind and its counter, the registration
// controller prepared with the user and the matrix, the run, and what it reports.
//
// The controller's warnings (level 3) and errors (level 2) go into the plot log, also
// after a failed run, so that the log names every drawing and department that went
// wrong. The job counts as registered only when the controller hands back a job number.

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "CKelvaneApp.h"
#include "TerminalProgress.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"

namespace {

// Levels passed to the plot log's WriteLog: level 1 marks the failure of the registration as a
// whole, level 2 the errors the controller reported, level 3 its warnings, level 4 progress notes.
constexpr int kErrorLevel = 1;
constexpr int kErrorWorkedAroundLevel = 2;
constexpr int kWarningLevel = 3;
constexpr int kInformationLevel = 4;

constexpr const char* kNoKindName = "出図種別情報取得失敗[出図種別取得失敗(長さ０)]\n";
constexpr const char* kNoCounter = "出図種別情報取得失敗[カウンタ取得失敗]";
constexpr const char* kKindNameQueryFailed = "GetPrintTypeName_ 出図種別 ID 取得時\n";
// Only the first answer row is used, so the default kind is the undeleted one with the lowest
// ObjectID.
constexpr const char* kKindNameQuery = "select PrintTypeID from t_printtype where DeleteFlag = 0 order by ObjectID";

// A missing BasicInformation or Copies gives 0; strtoll also gives 0 for text without leading
// digits, and "12x" counts as 12.
long long copiesOf(const GfxNode& cell) {
    const GfxNode* basic = cell.getChild("BasicInformation");
    const std::string* copies = basic != nullptr ? basic->getAttr("Copies") : nullptr;
    if (copies == nullptr) return 0;
    const long long value = std::strtoll(copies->c_str(), nullptr, 10);
    // A value outside the int range counts as 0 rather than being cut down to int.
    return value < INT_MIN || value > INT_MAX ? 0 : value;
}

// Departments × drawings, for the progress shown at a terminal.
std::pair<int, int> matrixShape(const GfxNode& distributionList) {
    // The first department's child count stands for every row; an empty list gives 0 × 0.
    const int departments = distributionList.getChildSize();
    const int drawings = departments > 0 ? distributionList.getChild(0)->getChildSize() : 0;
    return {departments, drawings};
}

}  // namespace

// Sums the copies of every cell of the department × drawing matrix in a long long, so many cells
// near INT_MAX cannot overflow the total; RegisterPlot_ refuses a total of 0.
long long CKelvaneApp::GetTotalCopies_(const GfxNode& distributionList) {
    long long total = 0;
    for (int i = 0; i < distributionList.getChildSize(); ++i) {
        const GfxNode& department = *distributionList.getChild(i);
        for (int j = 0; j < department.getChildSize(); ++j) total += copiesOf(*department.getChild(j));
    }
    return total;
}

std::string CKelvaneApp::GetPrintTypeName_() {
    try {
        // The query goes as a SqlList/Sql element with the SQL text in its value attribute;
        // ownership of holder passes to execsql.
        auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement, std::string());
        holder->spawn("SqlList")->spawn("Sql")->setAttr("value", kKindNameQuery);
        const std::unique_ptr<GfxNodeEx> answer = m_request->execsql(std::move(holder));
        // No answer or an empty row list gives an empty name, which GetPrintTypeCounter_ then
        // refuses.
        const GfxNode* rows = answer ? answer->getChild("wps/answer") : nullptr;
        const GfxNode* first = rows != nullptr && rows->getChildSize() > 0 ? rows->getChild(0) : nullptr;
        return first != nullptr ? first->getAttrOr("PrintTypeID") : std::string();
    } catch (const GfxExceptionBase&) {
        // Any DAV exception from the query is replaced by a fixed message; Raise_ always throws,
        // so this path returns nothing.
        Raise_(kKindNameQueryFailed);
    }
}

int CKelvaneApp::GetPrintTypeCounter_(std::string& name) {
    const GfxNode* control = m_plotFileModel.GetPlotControl();
    const GfxNode* kind = control != nullptr ? control->getChild("PlotKind") : nullptr;
    // The plot file's PlotKind wins; the server's default kind is asked for only when it is
    // missing or empty.
    name = kind != nullptr ? kind->getText() : std::string();
    if (name.empty()) name = GetPrintTypeName_();
    if (name.empty()) Raise_(kNoKindName);

    const std::unique_ptr<GfxNodeEx> answer = m_request->getPrintTypeCounter(name);
    const GfxNode* printType = answer ? answer->getChild("wps/answer/PrintType") : nullptr;
    const std::string* counter = printType != nullptr ? printType->getAttr("Counter") : nullptr;
    // Only a missing Counter ends the run; a non-numeric counter passes as 0 through atoi.
    if (counter == nullptr) Raise_(kNoCounter);
    return std::atoi(counter->c_str());
}

int CKelvaneApp::PrepareController_(CSignController& controller) {
    controller.putRequest(m_request.get());
    // A PlotDepartment from the plot file replaces the user's group name for this registration,
    // while the group object ID passed with it stays the user's.
    const std::string& groupName = m_plotDepartment.empty() ? m_groupName : m_plotDepartment;
    // Each step runs only while the ones before it succeeded.
    if (controller.SetFileTransferNum(m_fileTransferCount) != 0 ||
        controller.SetUserName(m_userDisplayName.c_str()) != 0 ||
        controller.SetUserObjectID(m_userObjectId.c_str()) != 0 ||
        controller.SetUserGroupObjectID(m_groupObjectId.c_str()) != 0 ||
        controller.SetUserGroupName(groupName.c_str()) != 0) {
        return 1;
    }
    // The kind is looked up only once the user settings were accepted, and its failures throw
    // instead of returning 1.
    std::string kindName;
    const int counter = GetPrintTypeCounter_(kindName);
    if (controller.SetPrintType(kindName.c_str(), counter) != 0) return 1;
    // The FTP interval is passed only when one is configured.
    if (m_ftpInterval && controller.SetFtpInterval(*m_ftpInterval) != 0) return 1;
    // Duplicates of the three lists are handed over, and the model's own lists stay in place for
    // CollectLocalDrawingFiles_ after the run.
    return controller.SetMatrixXml(m_plotFileModel.GetDistributionList()->duplicate(true),
                                   m_plotFileModel.GetOriginalDepartment()->duplicate(true),
                                   m_plotFileModel.GetDrawingList()->duplicate(true));
}

bool CKelvaneApp::EntryPlotData_() {
    // Cleared first so that a second registration does not add to the files of an earlier one.
    m_localDrawingFiles.clear();
    m_plotLog.WriteLog(kInformationLevel, "出図登録開始");

    CSignController controller;
    // A nonzero result from preparation skips the run and goes straight to the failure report with
    // the controller's message.
    int failed = PrepareController_(controller);
    if (failed == 0) {
        const auto [departments, drawings] = matrixShape(*m_plotFileModel.GetDistributionList());
        // The progress is drawn on stderr only when it is a terminal, so a script reading stderr
        // is not given progress output.
        const std::unique_ptr<TerminalProgress> progress =
            ::isatty(STDERR_FILENO) != 0 ? std::make_unique<TerminalProgress>(stderr, departments, drawings) : nullptr;
        failed = controller.EntryPlotDataToDB(nullptr, &m_jobNumber, progress.get());
    }
    if (failed != 0) {
        // A job number handed back by a run that failed marks nothing that was kept.
        m_jobNumber.clear();
        m_plotLog.WriteLog(kErrorLevel, "出図登録に失敗。\nエラー:%s\n", controller.GetErrMsg());
        // The failure line is written first, then the controller's own messages for the cells that
        // went wrong.
        WriteEntryMessages_(controller);
        return false;
    }
    WriteEntryMessages_(controller);
    // Local drawing files are collected whenever the run returned 0, even if no job number came
    // back.
    CollectLocalDrawingFiles_();
    if (m_jobNumber.empty()) {
        m_plotLog.WriteLog(kErrorLevel, "エラーが発生しました。\nエラー:%s\n", controller.GetErrMsg());
        return false;
    }
    m_plotLog.WriteLog(kInformationLevel, "出図登録完了。出図ID=\"%s\"", m_jobNumber.c_str());
    return true;
}

void CKelvaneApp::WriteEntryMessages_(const CSignController& controller) {
    // Messages are fetched by index until the controller returns null; each loop has its own
    // index.
    for (int i = 0; const char* warning = controller.GetWarningMessageFromEntryPlotDataToDB(i); ++i) {
        m_plotLog.WriteLog(kWarningLevel, "%s", warning);
    }
    // The controller's errors go at level 2, apart from the level-1 line that reports the
    // registration's own failure.
    for (int i = 0; const char* error = controller.GetErrorMessageFromEntryPlotDataToDB(i); ++i) {
        m_plotLog.WriteLog(kErrorWorkedAroundLevel, "%s", error);
    }
}

void CKelvaneApp::CollectLocalDrawingFiles_() {
    const GfxNode* drawings = m_plotFileModel.GetDrawingList();
    // Without a drawing list the failure is only logged; the list of local files stays empty and
    // the registration's result is unchanged.
    if (drawings == nullptr) {
        m_plotLog.WriteLog(kErrorLevel, "出図ファイル一覧の取得失敗。\n");
        return;
    }
    for (int i = 0; i < drawings->getChildSize(); ++i) {
        const GfxNode& drawing = *drawings->getChild(i);
        // Only Drawing elements count; any other child of the list is skipped.
        if (drawing.getType() != GfxNode::kElement || drawing.getName() != "Drawing") continue;
        const GfxNode* fileName = drawing.getChild("FileName");
        // Drawings whose FileName has IsQuillon exactly "TRUE" are left out of the local files;
        // the comparison is case-sensitive.
        if (fileName != nullptr && fileName->getAttrOr("IsQuillon") != "TRUE") {
            m_localDrawingFiles.push_back(fileName->getText());
        }
    }
}
