// The history lists: the CSV file (opened beside its final name, put in place by
// CloseCsvFile), the header and detail lines, and the detail records for display.

#include "jobcore/CHistoryController.h"

#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxReplacingFile.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "jobs/HistoryCsv.h"
#include "jobs/JobRows.h"
#include "jobs/JobStatus.h"

using jobcore_jobs::StatusMark;

CHistoryController::CHistoryController() = default;
CHistoryController::~CHistoryController() = default;

// Hands the shared query builder the controller's current request before giving it out, so every
// search and lookup made through it uses that request; code here reaches m_table only through this
// call.
DIzizTable& CHistoryController::Table_() {
    m_table.putRequest(getRequest());
    return m_table;
}

// Replaces any open file, opens the new one and writes the column title line. On an open failure
// the library's message is only logged and a GfxException with code 10000 and kOpenFailedMessage
// is thrown instead, leaving m_file empty because the old file was already dropped.
void CHistoryController::InitCsvFile(const std::string& path, bool headerList) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::InitCsvFile() : ファイルの新規作成";
    // A file left open (its list may have failed half-way) never replaces what it was
    // to replace.
    if (m_file) {
        DIZIZ_SYSLOG(EL_WARNING) << "CHistoryController::InitCsvFile() : 閉じられていないファイル " << m_file->path()
                                 << " を破棄しました。";
        m_file.reset();
    }
    try {
        m_file = std::make_unique<GfxReplacingFile>(path, GfxReplacingFile::NewFileAccess::Shared);
    } catch (const GfxException& caught) {
        DIZIZ_SYSLOG(EL_ERROR) << "CHistoryController::InitCsvFile() : " << caught.getErrorMessage();
        GFX_THROW(10000, kOpenFailedMessage);
    }
    // The title line goes through WriteLine_ like every data line, so it gets the same quoting and
    // CP932 conversion.
    WriteLine_(headerList ? jobcore_jobs::HeaderListColumns() : jobcore_jobs::DetailListColumns());
}

void CHistoryController::CloseCsvFile() {
    if (!m_file) return;
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::CloseCsvFile() : ファイルの終了処理";
    // Moving the file out before commit leaves m_file empty even if commit throws, so a second
    // CloseCsvFile does nothing and the next InitCsvFile has no stale file to warn about.
    const std::unique_ptr<GfxReplacingFile> file = std::move(m_file);
    file->commit();
}

// Writes nothing when no file is open. The UTF-8 line from CsvLine is converted to CP932, with the
// CharacterReference option for characters CP932 cannot hold.
void CHistoryController::WriteLine_(const std::vector<std::string>& fields) {
    if (!m_file) return;
    m_file->write(dav::utf8ToCp932(jobcore_jobs::CsvLine(fields), dav::Unmappable::CharacterReference));
}

void CHistoryController::WriteCsvForHeader(std::string_view jobNumber) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::WriteCsvForHeader() : 出図番号=" << jobNumber;
    // ReadJob throws when the job has no header. Without details it skips the printer, drawing and
    // distribution lookups, and each header gives one line in HeaderListColumns order.
    for (const JobHistoryHeader& header : ReadJob(jobNumber, false)) {
        WriteLine_({StatusMark(header.statusText), std::string(jobNumber), header.scheduleTime, header.department,
                    header.user, header.printType, header.modifyTime, header.statusText});
    }
}

// Has two modes. With a CSV file open it writes one line per detail in DetailListColumns order;
// without one it builds a jobcore/answer document with one record per detail for display. For
// example, a job of two headers with three details each gives six lines or six records.
void CHistoryController::WriteCsvForDetail(std::string_view jobNumber) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::WriteCsvForDetail() : 出図番号=" << jobNumber;
    std::unique_ptr<GfxNodeEx> result = GfxNodeEx::newDocument();
    GfxNode& answer = *result->spawn("jobcore")->spawn("answer");
    for (const JobHistoryHeader& header : ReadJob(jobNumber, true)) {
        const char* headerMark = StatusMark(header.statusText);
        for (const JobHistoryDetail& detail : header.details) {
            if (m_file) {
                WriteLine_({headerMark, header.statusText, std::string(jobNumber), StatusMark(detail.statusText),
                            detail.statusText, detail.drawingNumber, detail.distribution, detail.printer,
                            detail.copies, detail.outputSize, header.scheduleTime});
                // In file mode no record is built, so the stored result is an answer element with
                // no records.
                continue;
            }
            GfxNode& record = *answer.spawn("record");
            record.setAttr("ステータス値", detail.statusValue);
            record.setAttr("出図予定日時", header.scheduleTime);
            record.setAttr("図面番号", detail.drawingNumber);
            record.setAttr("ステータス", detail.statusText);
            record.setAttr("配布先部署", detail.distribution);
            record.setAttr("出力先", detail.printer);
            record.setAttr("部数", detail.copies);
            record.setAttr("出力サイズ", detail.outputSize);
            record.setAttr("全体ステータス", header.statusText);
        }
    }
    // The previous result document is freed here, so a pointer taken from GetResultDetail before
    // this call must not be used after it.
    m_resultDetail = std::move(result);
}

// Writes CSV lines from a detail list document that has already been built, reading its
// kelvane/answer children. Nothing is written when that path is missing or no file is open, and
// children that are not elements are skipped. The job number comes from each row's 出図ＩＤ attribute.
void CHistoryController::WriteCsvForDetail(const GfxNode& detailList) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::WriteCsvForDetail() -- 出図詳細リスト画面";
    const GfxNode* answer = detailList.getChild("kelvane/answer");
    if (answer == nullptr || !m_file) return;
    for (int i = 0; i < answer->getChildSize(); ++i) {
        const GfxNode& row = *answer->getChild(i);
        if (row.getType() != GfxNode::kElement) continue;
        const std::string jobStatus = row.getAttrOr("全体ステータス");
        const std::string status = row.getAttrOr("ステータス");
        WriteLine_({StatusMark(jobStatus), jobStatus, row.getAttrOr("出図ＩＤ"), StatusMark(status), status,
                    row.getAttrOr("図面番号"), row.getAttrOr("配布先部署"), row.getAttrOr("出力先"),
                    row.getAttrOr("部数"), row.getAttrOr("出力サイズ"), row.getAttrOr("出図予定日時")});
    }
}

// Null until the job-number overload of WriteCsvForDetail has run. The controller keeps ownership
// of the document.
const GfxNode* CHistoryController::GetResultDetail() const { return m_resultDetail.get(); }
