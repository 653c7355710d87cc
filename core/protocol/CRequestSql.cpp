// CRequest's SQL services: batches of statements, and the print type counter.

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "jobcore/DIzizUtil.h"
#include "protocol/AnswerReading.h"
#include "protocol/ProtocolLocks.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RequestEnvelope.h"

namespace {

// Every batch is followed by this pause, still under the table lock, so that the
// batches of one process reach the server spaced apart as servers expect them. A site
// whose server needs no spacing (tarnwickd does not) sets TARNWICK_BATCH_PAUSE_MS to
// the milliseconds it wants, 0 included; read once per process.
constexpr std::chrono::milliseconds kDefaultPauseAfterBatch{50};
constexpr long kLongestPauseAfterBatchMs = 10000;

std::chrono::milliseconds PauseAfterBatch() {
    static const std::chrono::milliseconds pause = [] {
        const char* text = std::getenv("TARNWICK_BATCH_PAUSE_MS");
        if (text == nullptr || *text == '\0') return kDefaultPauseAfterBatch;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (*end != '\0' || value < 0 || value > kLongestPauseAfterBatchMs) return kDefaultPauseAfterBatch;
        return std::chrono::milliseconds(value);
    }();
    return pause;
}

// Puts the batch under request: its "SqlList" children, or the list itself when the
// caller passed a bare "SqlList".
void attachBatch(GfxNode& request, std::unique_ptr<GfxNode> batch) {
    if (batch->getName() == "SqlList") {
        request.add(std::move(batch));
        return;
    }
    while (batch->getChildSize() > 0) request.add(batch->del(0, false));
}

}  // namespace

std::unique_ptr<GfxNodeEx> CRequest::execsql(std::unique_ptr<GfxNode> sqlList) {
    return execsqlImpl_("execsql", std::move(sqlList));
}

std::unique_ptr<GfxNodeEx> CRequest::execsqlTransaction(std::unique_ptr<GfxNode> sqlList) {
    return execsqlImpl_("execsqltransaction", std::move(sqlList));
}

std::unique_ptr<GfxNodeEx> CRequest::execsqlImpl_(std::string_view service, std::unique_ptr<GfxNode> sqlList) {
    if (!sqlList || service.empty()) {
        DIZIZ_SYSLOG(EL_ERROR) << "execsqlImpl:引数エラー";
        return nullptr;
    }
    for (int i = 0; i < sqlList->getChildSize(); ++i) {
        if (sqlList->getChild(i) == nullptr) {
            DIZIZ_SYSLOG(EL_ERROR) << "引数エラー：[pSqlList内の子ノード取得失敗]";
            return nullptr;
        }
    }
    const std::lock_guard guard(jobcore_protocol::tableLock());
    auto request = NewRequest_(jobcore_protocol::kProviderTable, service, true);
    attachBatch(jobcore_protocol::requestElement(*request), std::move(sqlList));
    auto answer = Exchange_(*request, OnLostConnection::Flag, jobcore_protocol::kListFailed);
    std::this_thread::sleep_for(PauseAfterBatch());
    request.reset();
    return jobcore_protocol::judgeStrictly(std::move(answer), jobcore_protocol::kListFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::getPrintTypeCounter(const std::string& typeName) {
    const char* const logText = "CRequest::getPrintTypeCounter() : 出図種別IDから、カウンタの値を取得する。";
    const std::lock_guard guard(jobcore_protocol::tableLock());
    DIZIZ_SYSLOG(EL_DEBUG) << logText;
    std::string name = typeName;
    DIzizUtil::ReplaceAMPStr(name);
    auto request = NewRequest_(jobcore_protocol::kProviderTable, "getprinttypecount", true);
    jobcore_protocol::requestElement(*request).spawn("PrintType")->setAttr("TypeName", name);

    auto answer = Exchange_(*request, OnLostConnection::PassCaughtText, nullptr);
    if (jobcore_protocol::refusedExplicitly(*answer) &&
        jobcore_protocol::readRetcode(*answer) != jobcore_protocol::kRetcodeAnswerAnyway) {
        jobcore_protocol::logRefusal(*answer, "出図種別カウンタ取得処理に失敗しました。");
        return nullptr;
    }
    DIZIZ_SYSLOG(EL_INFO) << logText << "END";
    return answer;
}
