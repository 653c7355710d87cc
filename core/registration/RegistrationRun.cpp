/*
 * Registers the plot matrix as one print job. It writes a t_header row per department, then for
 * each department writes file rows in groups, their detail rows, local-file uploads and option
 * rows. Run clears the controller's upload cache, errors and warnings, then Steps_ drives the
 * rest. CheckPreconditions_ must come first, since it sets m_request and the Matrix pointers that
 * every later step dereferences. Most failures in a department or group are recorded with
 * AddError_ and the run goes on, while Stop_ ends it. The header, file, detail and cover-sheet ids
 * met along the way are collected into member lists.
 */
#include "registration/RegistrationRun.h"

#include <algorithm>
#include <exception>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "protocol/AnswerReading.h"
#include "registration/BatchExchange.h"
#include "registration/MatrixReading.h"
#include "registration/SqlBatch.h"
#include "support/PrintfFormat.h"

namespace jobcore_registration {

namespace {

constexpr const char* kOperation = "CSignController::EntryPlotDataToDB";

constexpr const char* kHeaderFailed = "t_headerテーブル追加に失敗しました。";
constexpr const char* kDepartmentMissing = "部署情報の取得に失敗しました。[DepartmentCodeノード = NULL]";
constexpr const char* kFileStatementFailed = "t_fileテーブルへの追加 SQL 生成に失敗しました。";
constexpr const char* kFileRowsFailed = "t_file テーブル追加に失敗しました。";
constexpr const char* kDetailStepFailed = "t_detail への 登録に失敗しました。";
constexpr const char* kDetailRowMissing = "t_detail テーブル追加に失敗しました。";
// The run's own text for option rows the server did not take.
constexpr const char* kOptionRowsFailed = "用紙サイズ情報／後処理情報の登録に失敗しました。";

}  // namespace

// Lends the run's drawing index to the controller's file builder while the run lasts.
class RegistrationRun::IndexedDrawings {
public:
    // The controller points at the index only while this object lives. The destructor resets the
    // pointer, so it never outlives the index held on Steps_' stack. Copying is deleted so the
    // reset happens exactly once.
    IndexedDrawings(CSignController& controller, const DrawingIndex& index) : m_controller(controller) {
        m_controller.m_drawingIndex = &index;
    }
    ~IndexedDrawings() { m_controller.m_drawingIndex = nullptr; }
    IndexedDrawings(const IndexedDrawings&) = delete;
    IndexedDrawings& operator=(const IndexedDrawings&) = delete;

private:
    CSignController& m_controller;
};

RegistrationRun::RegistrationRun(CSignController& controller, const char* scheduleTime,
                                 twplatform::ProgressObserver* observer)
    : m_controller(controller), m_scheduleTime(scheduleTime), m_progress(observer) {}

int RegistrationRun::Run(std::string* jobNumber) {
    // Clearing here limits the one-upload-per-path rule to a single run.
    m_controller.m_transferredFiles.clear();
    m_controller.m_errors.clear();
    m_controller.m_warnings.clear();
    try {
        return Steps_(jobNumber);
    } catch (const GfxExceptionBase& caught) {
        // Only a failure outside every step gets here (the system log refusing a line,
        // for one); the rows written so far go as with any other failure.
        return Stop_(caught.getErrorMessage(), true);
    } catch (const std::exception& caught) {
        return Stop_(caught.what(), true);
    }
}

int RegistrationRun::Steps_(std::string* jobNumber) {
    Matrix matrix;
    const int ready = CheckPreconditions_(jobNumber, matrix);
    // A positive result from Fail_ becomes 1. The -1 for an empty distribution or drawing list
    // becomes 0, ending the run without writing anything.
    if (ready != 0) return ready > 0 ? 1 : 0;

    // drawingIndex is declared before indexed, so it is destroyed after the pointer to it has been
    // reset.
    const DrawingIndex drawingIndex(*matrix.drawingList);
    const IndexedDrawings indexed(m_controller, drawingIndex);
    const int departments = matrix.distributionList->getChildSize();
    const int drawings = matrix.drawingList->getChildSize();
    // The total budgets one step per department in the header pass plus one per drawing in each
    // department. For example, 3 departments and 4 drawings give (4+1)*3 = 15 steps.
    m_progress.Start(&m_flag, (drawings + 1) * departments);
    // Each department starts at 0, meaning never reached. EntryDepartment_ sets -1 on entry and
    // the header id only once it finishes.
    m_headerIds.assign(static_cast<std::size_t>(departments), 0);

    const auto headerAnswer = EntryHeaderTableDB_(matrix);
    // No answer at all and an answer without its element are reported with different texts.
    if (!headerAnswer) return Stop_("出図に失敗しました。[t_header への登録処理失敗]", false);
    if (jobcore_protocol::answerElement(*headerAnswer) == nullptr) return Stop_(kHeaderFailed, true);
    for (int i = 0; i < departments; ++i) {
        // A nonzero result comes only from Stop_ in the cover-sheet step. Every other failure is
        // recorded and the next department still runs.
        if (EntryDepartment_(matrix, *headerAnswer, i) != 0) return 1;
    }
    return Commit_(jobNumber);
}

int RegistrationRun::CheckPreconditions_(std::string* jobNumber, Matrix& matrix) {
    const auto fail = [this](const char* text) { return m_controller.Fail_(kOperation, text); };
    if (jobNumber == nullptr) return fail("出図に失敗しました。[パラメータ不正 pszPrintTypeID == NULL]");
    m_request = m_controller.getRequest();
    if (m_request == nullptr) return fail("出図に失敗しました。[リクエスト用クラス取得失敗]");
    if (m_controller.m_printTypeName.empty()) return fail("出図に失敗しました。[出図種別名取得失敗]");
    if (m_controller.m_printTypeCounter < 1) return fail("出図に失敗しました。[出図種別カウンター不正]");
    std::string uploadFolder;
    if (m_controller.GetServerTempFolder(&uploadFolder) != 0) {
        return fail("出図に失敗しました。[テンポラリフォルダ取得失敗]");
    }
    // An empty folder leaves the request's server temporary folder as it was.
    if (!uploadFolder.empty()) m_request->putSvrTmpDir(uploadFolder);

    const GfxNode* root = m_controller.m_matrix ? m_controller.m_matrix->getChild(0) : nullptr;
    if (root == nullptr) return fail("出図に失敗しました。[出図マトリクス情報ノード取得失敗]");
    matrix.distributionList = root->getChild("DistributionList");
    if (matrix.distributionList == nullptr) return fail("出図に失敗しました。[部署変更情報ノード取得失敗]");
    // Nothing to register is not an error: -1 lets Steps_ return 0.
    if (matrix.distributionList->getChildSize() == 0) return -1;
    matrix.originalDepartment = root->getChild("OriginalDepartment");
    if (matrix.originalDepartment == nullptr) return fail("出図に失敗しました。[部署情報ノード取得失敗]");
    matrix.drawingList = root->getChild("DrawingList");
    if (matrix.drawingList == nullptr) return fail("出図に失敗しました。[ファイル詳細情報ノード取得失敗]");
    if (matrix.drawingList->getChildSize() == 0) return -1;
    return 0;
}

std::unique_ptr<GfxNodeEx> RegistrationRun::EntryHeaderTableDB_(const Matrix& matrix) {
    auto batch = NewBatchList();
    std::string sharedEntryTime;
    for (int k = 0; k < matrix.distributionList->getChildSize(); ++k) {
        const GfxNode* department = matrix.distributionList->getChild(k);
        // The original department is matched by position k, so both lists must line up child for
        // child.
        if (department == nullptr || matrix.originalDepartment->getChild(k) == nullptr) {
            AddError_(kDepartmentMissing);
            continue;
        }
        m_progress.Department(department->getAttrOr("DeptName"));
        m_progress.Step();
        const std::string* groupId = department->getAttr("t_group_ObjectID");
        if (groupId == nullptr) {
            AddError_("部署情報の取得に失敗しました。[DepartmentCodeノード[t_group_ObjectID] = NULL]");
            continue;
        }
        if (groupId->empty()) {
            AddError_("部署情報の取得に失敗しました。[DepartmentCodeノード[t_group_ObjectID] length = 0]");
            continue;
        }
        // "First" means sharedEntryTime is still empty. If the first department's immediate insert
        // fails or returns no time, the next department becomes first.
        const bool first = sharedEntryTime.empty();
        long firstHeaderId = 0;
        if (m_controller.EntryHeaderTableQuery(m_scheduleTime, department, sharedEntryTime, k, batch.get(),
                                               &firstHeaderId) != 0) {
            AddError_(kHeaderFailed);
            continue;
        }
        // HeaderIdOf_ uses this index and id to correct the first header's look-up record.
        if (first && firstHeaderId > 0) {
            m_firstHeaderIndex = k;
            m_firstHeaderId = firstHeaderId;
        }
    }
    // The batch holds the later headers' inserts and every department's look-up, sent as one
    // transaction.
    BatchAnswer sent = SendBatch(*m_request, BatchKind::Transaction, *batch);
    if (!sent.answer) {
        DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << sent.failure;
        AddError_(kHeaderFailed);
        return nullptr;
    }
    // The ids of every returned header record are kept, with the first header corrected.
    for (const GfxNode* record : AnswerRecords(*sent.answer)) m_learnedHeaderIds.push_back(HeaderIdOf_(*record));
    return std::move(sent.answer);
}

int RegistrationRun::EntryDepartment_(const Matrix& matrix, const GfxNode& headerAnswer, int index) {
    m_headerIds[static_cast<std::size_t>(index)] = -1;
    // A department's record is the one whose HeaderEntryIndex equals its position as decimal text,
    // for example "2" for the third department.
    const GfxNode* record = plotmodel::FindChildByNameAndAttr(*jobcore_protocol::answerElement(headerAnswer), "record",
                                                              "HeaderEntryIndex", std::to_string(index));
    if (record == nullptr) {
        AddError_(jobcore_support::formatPrintf("IndexNo:%ld の t_headerテーブル追加に失敗しました。",
                                                static_cast<long>(index)));
        return 0;
    }
    const GfxNode* department = matrix.distributionList->getChild(index);
    const GfxNode* original = matrix.originalDepartment->getChild(index);
    if (department == nullptr || original == nullptr) {
        AddError_(kDepartmentMissing);
        return 0;
    }
    m_progress.Department(department->getAttrOr("DeptName"));

    const long header = HeaderIdOf_(*record);
    DIZIZ_SYSLOG(EL_DEBUG) << kOperation << "： t_header.ObjectID = " << header;
    // The printer ids stay in members because the detail and option steps of this department read
    // them.
    m_printer1 = PrinterIdOf(*department, "Printer01ID");
    m_printer2 = PrinterIdOf(*department, "Printer02ID");

    auto batch = NewBatchList();
    ExpectedIndexes expected;
    // The cover-sheet name comes from the header record's HaihuFile attribute, replacing what
    // EntryHeaderTableQuery left. A cover-sheet row is written only when the department's cells
    // total at least one copy.
    m_controller.m_coverSheetFile = record->getAttrOr("HaihuFile");
    const long copies = GetTotalCopiesInDepartment_(*department);
    if (!m_controller.m_coverSheetFile.empty() && copies >= 1) {
        if (EntryCoverSheetFile_(*batch, expected) != 0) return 1;
    }

    // A minimum of 1 keeps the modulo below from dividing by zero.
    const int transferCount = std::max(m_controller.m_fileTransferNum, 1);
    const int drawings = department->getChildSize();
    for (int j = 0; j < drawings; ++j) {
        m_progress.Step();
        if (!batch) batch = NewBatchList();
        if (m_controller.EntryFileTableQuery(department->getChild(j), matrix.drawingList, j, m_highestFileId,
                                             batch.get()) != 0) {
            AddError_(kFileStatementFailed);
            continue;
        }
        expected.insert(j);
        // The group is sent after every transferCount cells and at the last cell. For example,
        // with 5 cells and transferCount 2, groups are {0,1}, {2,3} and {4}, and a cover-sheet row
        // joins the first group.
        if ((j + 1) % transferCount != 0 && j + 1 != drawings) continue;
        FlushDrawings_(matrix, *department, *original, header, *batch, expected);
        // The sent batch is dropped, and the next cell makes a fresh one.
        batch.reset();
        expected.clear();
    }
    m_headerIds[static_cast<std::size_t>(index)] = header;
    return 0;
}

long RegistrationRun::HeaderIdOf_(const GfxNode& record) const {
    const long found = AttrLong(record, "ObjectID");
    // Only the first department's record is checked against the id its own insert returned; every
    // other record is taken as found.
    if (AttrLong(record, "HeaderEntryIndex") != m_firstHeaderIndex || found == m_firstHeaderId) return found;
    // Another run of the same user wrote an identical first header within the same
    // clock tick: the look-up cannot tell the two apart, our own insert could.
    DIZIZ_SYSLOG(EL_WARNING) << kOperation << "： t_header.ObjectID = " << found << " -> " << m_firstHeaderId;
    return m_firstHeaderId;
}

int RegistrationRun::EntryCoverSheetFile_(GfxNode& batch, ExpectedIndexes& expected) {
    // The folder is fetched once per run and reused from m_distFileFolder.
    if (m_distFileFolder.empty() && m_controller.GetDistFileFolder(&m_distFileFolder) != 0) {
        return Stop_("送付票パスの取得に失敗しました。", true);
    }
    if (m_controller.EntryFileTableForSoufufileQuery(m_distFileFolder, &batch, m_highestFileId) != 0) {
        return Stop_(kFileStatementFailed, true);
    }
    // -1 stands for the cover sheet in expected sets, matching the FileIndexNo -1 handled in the
    // detail step.
    expected.insert(-1);
    return 0;
}

void RegistrationRun::FlushDrawings_(const Matrix& matrix, const GfxNode& department,
                                     const GfxNode& originalDepartment, long header, GfxNode& batch,
                                     const ExpectedIndexes& expected) {
    // File rows, then details, then option rows. A failure at any stage records an error and skips
    // the later stages for this group only.
    const BatchAnswer files = SendBatch(*m_request, BatchKind::Transaction, batch);
    if (!files.answer || jobcore_protocol::answerElement(*files.answer) == nullptr) {
        DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << files.failure;
        AddError_(kFileRowsFailed);
        return;
    }
    ExpectedIndexes expectedDetails;
    const auto details =
        EntryDetailTableDB_(*files.answer, header, department, *matrix.drawingList, expected, expectedDetails);
    if (!details || jobcore_protocol::answerElement(*details) == nullptr) {
        AddError_(kDetailStepFailed);
        return;
    }
    EntrySizeOptionAndAfterProcTableDB_(*details, department, originalDepartment, expectedDetails);
}

std::unique_ptr<GfxNodeEx> RegistrationRun::EntryDetailTableDB_(const GfxNode& fileAnswer, long header,
                                                                const GfxNode& department,
                                                                const GfxNode& drawingList,
                                                                const ExpectedIndexes& expectedFiles,
                                                                ExpectedIndexes& expectedDetails) {
    auto detailBatch = NewBatchList();
    auto transferBatch = NewBatchList();
    long entryNo = 0;
    // entryNo starts from the header's current entry number, and each detail built gets the next
    // number.
    if (m_controller.GetEntryNo(header, entryNo) != 0) {
        m_controller.Fail_(kOperation, "EntryNoの取得に失敗しました。");
        return nullptr;
    }

    ExpectedIndexes answered;
    for (const GfxNode* record : AnswerRecords(fileAnswer)) {
        const long file = AttrLong(*record, "ObjectID");
        const long index = AttrLong(*record, "FileIndexNo");
        // Every FileIndexNo answered is noted, so each expected index without a record below
        // yields one error.
        answered.insert(index);
        if (index == -1) {
            m_coverFileIds.push_back(file);
            if (m_controller.EntryDetailTableForSoufufileQuery(header, file, &department, m_printer1, m_printer2,
                                                               detailBatch.get()) != 0) {
                AddError_("送付票の t_detail テーブル追加 の SQL 生成に失敗しました。");
            } else {
                expectedDetails.insert(-1);
            }
            continue;
        }
        // FileIndexNo is a position among the department's cells. The same position in the drawing
        // list gives the drawing to upload, so the two lists must line up.
        const GfxNode* cell = department.getChild(static_cast<int>(index));
        if (cell == nullptr) continue;
        // Entry numbers count the details actually written, so they stay dense.
        const int built = m_controller.EntryDetailTableQuery(header, file, cell, &department, m_printer1, m_printer2,
                                                             entryNo + 1, index, detailBatch.get());
        if (built == 0) {
            ++entryNo;
            expectedDetails.insert(index);
        } else if (built == 2) {
            AddWarning_("部数が 0 のため、登録を行いませんでした。 : 部署名[" + department.getAttrOr("DeptName") +
                        "],ファイル名[" + cell->getAttrOr("FileName") + "]");
        } else {
            AddError_("t_detail テーブル追加 の SQL 生成に失敗しまzした。");
        }
        m_fileIds.push_back(file);
        if (m_controller.SendLocalFileToServerQuery(drawingList.getChild(static_cast<int>(index)), file,
                                                    transferBatch.get()) != 0) {
            AddError_(m_controller.m_errMsg);
        } else {
            // The highest file id rises only for files whose upload step succeeded.
            m_highestFileId = std::max(m_highestFileId, file);
        }
    }
    for (const long index : expectedFiles) {
        if (answered.count(index) == 0) AddError_(kFileRowsFailed);
    }

    // The uploaded paths are written before the details, and a failure there drops this group's
    // detail batch.
    if (StatementCount(*transferBatch) > 0) {
        const BatchAnswer paths = SendBatch(*m_request, BatchKind::Transaction, *transferBatch);
        if (!paths.answer) {
            DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << paths.failure;
            m_controller.Fail_(kOperation, "t_file ftp 転送後のファイル名更新 SQL の生成に失敗しました。");
            return nullptr;
        }
    }
    BatchAnswer details = SendBatch(*m_request, BatchKind::Transaction, *detailBatch);
    if (!details.answer) DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << details.failure;
    return std::move(details.answer);
}

void RegistrationRun::EntrySizeOptionAndAfterProcTableDB_(const GfxNode& detailAnswer, const GfxNode& department,
                                                          const GfxNode& originalDepartment,
                                                          const ExpectedIndexes& expected) {
    auto batch = NewBatchList();
    ExpectedIndexes answered;
    for (const GfxNode* record : AnswerRecords(detailAnswer)) {
        // Records without FileIndexNo are not detail rows of this group and are skipped.
        if (record->getAttr("FileIndexNo") == nullptr) continue;
        const long detail = AttrLong(*record, "ObjectID");
        const long index = AttrLong(*record, "FileIndexNo");
        answered.insert(index);
        // Every detail written is stamped with the job or removed with it, whether or
        // not its option rows could be built.
        m_detailIds.push_back(detail);
        // The cover sheet's detail gets no option rows.
        if (index == -1) continue;
        const GfxNode* cell = department.getChild(static_cast<int>(index));
        if (cell == nullptr) continue;
        if (m_controller.EntrySizeOptionAndAfterProcTableQuery(detail, m_printer1, m_printer2, &originalDepartment,
                                                               cell, batch.get()) != 0) {
            AddError_(m_controller.m_errMsg);
        }
    }
    for (const long index : expected) {
        if (answered.count(index) == 0) AddError_(kDetailRowMissing);
    }
    if (StatementCount(*batch) == 0) return;
    const BatchAnswer options = SendBatch(*m_request, BatchKind::Plain, *batch);
    if (!options.answer) {
        DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << options.failure;
        AddError_(kOptionRowsFailed);
    }
}

// Sums Copies from each cell's BasicInformation. A cell lacking either node adds an error and
// counts nothing, and a missing Copies attribute counts 0.
long RegistrationRun::GetTotalCopiesInDepartment_(const GfxNode& department) {
    long total = 0;
    for (int j = 0; j < department.getChildSize(); ++j) {
        const GfxNode* cell = department.getChild(j);
        if (cell == nullptr) {
            AddError_("部署情報の取得に失敗しました。[pDepartmentノード[j] = NULL]");
            continue;
        }
        const GfxNode* basic = cell->getChild("BasicInformation");
        if (basic == nullptr) {
            AddError_("部署情報の取得に失敗しました。[pOutputControlOnDeptノード[\"BasicInformation\"] = NULL]");
            continue;
        }
        total += AttrLong(*basic, "Copies");
    }
    return total;
}

}  // namespace jobcore_registration

// A fresh RegistrationRun per call starts its own member state empty, while Run clears the
// controller's shared state.
int CSignController::EntryPlotDataToDB(const char* scheduleTime, std::string* jobNumber,
                                       twplatform::ProgressObserver* progress) {
    jobcore_registration::RegistrationRun run(*this, scheduleTime, progress);
    return run.Run(jobNumber);
}
