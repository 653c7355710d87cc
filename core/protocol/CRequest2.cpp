// CRequest2's state, the management lock and how one of its operations runs.

#include "jobcore/CRequest2.h"

#include <mutex>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "protocol/ManagementOperation.h"
#include "protocol/MessageExchange.h"
#include "protocol/ProtocolLocks.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RequestEnvelope.h"
#include "protocol/SystemLogSetup.h"

using jobcore_protocol::AnswerJudging;
using jobcore_protocol::LostConnectionBox;

namespace {

// Picks the failure rule from the operation's judging. StrictNull fails any answer that does not
// succeed strictly. Lenient fails only an explicit refusal. None accepts every answer.
bool judgedAsFailure(AnswerJudging judging, const GfxNode& answer) {
    switch (judging) {
        case AnswerJudging::StrictNull:
            return !jobcore_protocol::succeededStrictly(answer);
        case AnswerJudging::Lenient:
            return jobcore_protocol::refusedExplicitly(answer);
        case AnswerJudging::None:
            break;
    }
    return false;
}

// Shows the warning box that the operation names for a lost connection. None shows nothing.
void showLostConnectionBox(LostConnectionBox box) {
    switch (box) {
        case LostConnectionBox::ConnectionLost:
            jobcore_protocol::showWarningBox(jobcore_protocol::kConnectionLost);
            break;
        case LostConnectionBox::SaveAndExit:
            jobcore_protocol::showWarningBox(jobcore_protocol::kConnectionLostSaveAndExit);
            break;
        case LostConnectionBox::None:
            break;
    }
}

// The answer's wps/answer, made when a result document lacks one.
GfxNode& answerElementOf(GfxNode& document) {
    // An existing answer element is reused. Otherwise wps is found or added, and a fresh answer is
    // spawned under it, so the caller always has a node to append to.
    if (GfxNode* element = jobcore_protocol::answerElement(document)) return *element;
    GfxNode* wps = document.getChild("wps");
    if (wps == nullptr) wps = document.spawn("wps");
    return *wps->spawn("answer");
}

}  // namespace

CRequest2::CRequest2() = default;
CRequest2::~CRequest2() = default;

// Stores the endpoint and sets up the system log. No exchange happens here: each operation later
// sends to the stored host and port.
void CRequest2::connect(const std::string& host, int port) {
    m_hostName = host;
    m_portNo = port;
    jobcore_protocol::setUpSystemLogOnFirstConnect("CRequest2::connect()", host, port);
}

// Takes the same management lock that RunWithParameters_ and Search_ hold while they run.
void CRequest2::lock() { jobcore_protocol::managementLock().lock(); }
void CRequest2::unlock() { jobcore_protocol::managementLock().unlock(); }

// A null parameter sends the request with no parameter elements. A non-null one becomes the only
// parameter.
std::unique_ptr<GfxNodeEx> CRequest2::Run_(const jobcore_protocol::ManagementOperation& operation,
                                           std::unique_ptr<GfxNode> parameter, std::string_view startDetail) {
    std::vector<std::unique_ptr<GfxNode>> parameters;
    if (parameter) parameters.push_back(std::move(parameter));
    return RunWithParameters_(operation, std::move(parameters), startDetail);
}

std::unique_ptr<GfxNodeEx> CRequest2::RunWithParameters_(const jobcore_protocol::ManagementOperation& operation,
                                                         std::vector<std::unique_ptr<GfxNode>> parameters,
                                                         std::string_view startDetail) {
    // The guard covers building, exchanging and judging, so management exchanges from other
    // threads run one at a time.
    const std::lock_guard guard(jobcore_protocol::managementLock());
    // startDetail follows startLine directly. For example, execCheck(42) logs its start line
    // ending in "ObjectID=" followed by 42.
    DIZIZ_SYSLOG(EL_DEBUG) << operation.startLine << startDetail;
    auto request = jobcore_protocol::newRequestDocument(jobcore_protocol::kProviderManagement, operation.service);
    // Each parameter is moved into the request element, in vector order.
    for (auto& parameter : parameters) jobcore_protocol::requestElement(*request).add(std::move(parameter));

    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = jobcore_protocol::exchangeMessage(m_hostName, m_portNo, *request);
    } catch (const GfxException& caught) {
        DIZIZ_SYSLOG(EL_ERROR) << caught.getErrorMessage();
        if (m_guiMode) showLostConnectionBox(operation.box);
        return nullptr;
    }
    // A judged failure logs the refusal with the operation's failureText and yields null.
    // Operations judged None always pass this test.
    if (judgedAsFailure(operation.judging, *answer)) {
        jobcore_protocol::logRefusal(*answer, operation.failureText);
        return nullptr;
    }
    // Operations with an empty endLine log nothing on success.
    if (!operation.endLine.empty()) DIZIZ_SYSLOG(EL_DEBUG) << operation.endLine;
    return answer;
}

// Returns true after a strictly successful answer fills or extends result. Returns false on any
// other answer or on a caught exception, and result is left as it was.
bool CRequest2::Search_(std::string_view service, const GfxNode& condition, std::unique_ptr<GfxNodeEx>& result) {
    const std::lock_guard guard(jobcore_protocol::managementLock());
    try {
        DIZIZ_SYSLOG(EL_DEBUG) << "CRequest2::getSearchWindowsFiles() :Vexel Document Server情報取得";
        auto request = jobcore_protocol::newRequestDocument(jobcore_protocol::kProviderManagement, service);
        // The condition is duplicated, so the caller's node is not moved into the request.
        jobcore_protocol::requestElement(*request).add(condition.duplicate());
        auto answer = jobcore_protocol::exchangeMessage(m_hostName, m_portNo, *request);
        if (!jobcore_protocol::succeededStrictly(*answer)) return false;
        // On the first search, the whole answer document becomes the result.
        if (!result) {
            result = std::move(answer);
            return true;
        }
        // Repeated searches collect into one result, in the order they were found.
        GfxNode& found = *jobcore_protocol::answerElement(*answer);
        GfxNode& collected = answerElementOf(*result);
        while (found.getChildSize() > 0) collected.add(found.del(0, false));
        return true;
    } catch (const GfxExceptionBase& caught) {
        DIZIZ_SYSLOG(EL_ERROR) << caught.getErrorMessage();
        return false;
    }
}
