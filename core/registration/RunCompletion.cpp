// The end of a registration run: the job is stamped when it is whole, and otherwise
// everything the run wrote is removed again; the run's error and warning lists.

#include <algorithm>
#include <exception>

#include "dav/GfxNode.h"
#include "jobcore/CSignController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "registration/BatchExchange.h"
#include "registration/RegistrationRun.h"
#include "registration/SqlBatch.h"

namespace jobcore_registration {

namespace {

constexpr const char* kOperation = "CSignController::EntryPlotDataToDB";
constexpr const char* kJobNotWhole =
    "出図に失敗しました。[登録できなかった部署またはファイルがあるため、出図を取り消しました]";

}  // namespace

int RegistrationRun::Commit_(std::string* jobNumber) {
    if (!m_controller.m_errors.empty()) {
        // What could not be written would be missed by nobody if the rest were stamped
        // and printed: a job is registered whole or not at all.
        const std::string firstError = m_controller.m_errors.front();
        Stop_(kJobNotWhole, true);
        m_controller.m_errMsg = std::string(kJobNotWhole) + " " + firstError;
        return 1;
    }
    if (!m_controller.UpdateStatus(m_headerIds, m_detailIds, m_scheduleTime == nullptr ? 1 : 0, jobNumber)) {
        return Stop_("ステータスの更新に失敗しました。", true);
    }
    m_progress.End();
    return 0;
}

void RegistrationRun::CleanUp_() {
    std::vector<long> headers;
    for (const long id : m_learnedHeaderIds) {
        if (id > 0 && std::find(headers.begin(), headers.end(), id) == headers.end()) headers.push_back(id);
    }
    if (m_firstHeaderId > 0 && std::find(headers.begin(), headers.end(), m_firstHeaderId) == headers.end()) {
        headers.push_back(m_firstHeaderId);
    }
    auto batch = NewBatchList();
    GfxNode* list = SqlListOf(*batch);
    m_controller.AddDeleteSQLList(list, "t_file", m_fileIds);
    m_controller.AddDeleteSQLList(list, "t_file", m_coverFileIds);
    m_controller.AddDeleteSQLList(list, "t_detail", m_detailIds);
    m_controller.AddDeleteSQLListForDetail(list, m_detailIds);
    m_controller.AddDeleteSQLList(list, "t_header", headers);
    if (StatementCount(*batch) == 0 || m_request == nullptr) return;
    const BatchAnswer removed = SendBatch(*m_request, BatchKind::Plain, *batch);
    if (!removed.answer) {
        DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << removed.failure;
    }
}

int RegistrationRun::Stop_(const std::string& text, bool listed) {
    if (listed) m_controller.m_errors.push_back(text);
    m_controller.m_errMsg = text;
    // Whatever fails now must not hide why the run stopped.
    try {
        DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << text;
    } catch (const std::exception&) {
    }
    try {
        CleanUp_();
    } catch (const std::exception&) {
    }
    try {
        m_progress.End();
    } catch (const std::exception&) {
    }
    return 1;
}

void RegistrationRun::AddError_(const std::string& text) {
    m_controller.m_errors.push_back(text);
    DIZIZ_SYSLOG(EL_ERROR) << kOperation << "：" << text;
}

void RegistrationRun::AddWarning_(const std::string& text) {
    m_controller.m_warnings.push_back(text);
    DIZIZ_SYSLOG(EL_WARNING) << kOperation << "：" << text;
}

}  // namespace jobcore_registration
