/*
 * Drives a CUPS queue as a spooler Backend through IPP requests sent over a CupsSession that each
 * method opens from the device's server and queue. handOver sends Print-Job with the deviceRef as
 * job-name, sending either the drawing file or the cover-sheet text written into a memory file.
 * recover finds a phase-1 job again by scanning every job for that name. poll and withdraw read
 * the job's state through Get-Job-Attributes and may cancel it. condition reads the printer's
 * state, and resume restarts the queue.
 */
#include "spooler/CupsBackend.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>

#include "spooler/CoverSheetText.h"
#include "spooler/CupsOptions.h"
#include "spooler/CupsSession.h"
#include "spooler/SpoolError.h"
#include "twplatform/UniqueFd.h"

namespace tarnwickd::spooler {

namespace {

// The document to send: the drawing, or a cover sheet's page in memory.
twplatform::UniqueFd openDocument(const JobTicket& ticket) {
    // Drawings are sent straight from their source file.
    if (!ticket.isCoverSheet) {
        twplatform::UniqueFd file(::open(ticket.source.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file) {
            throw SpoolError(ErrorCode::kDrawingUnreadable, "図面ファイル \"" + ticket.source.string() + "\" を読み込めません。");
        }
        return file;
    }
    const std::string text = coverSheetText(ticket);
    // An anonymous memory file gives the cover sheet a descriptor, so it takes the same send path
    // as a drawing file.
    twplatform::UniqueFd page(::memfd_create("tarnwick-cover-sheet", MFD_CLOEXEC));
    // A short write counts as failure. The rewind is needed because send reads from the current
    // offset, which is at the end after writing.
    if (!page || ::write(page.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::lseek(page.get(), 0, SEEK_SET) != 0) {
        throw SpoolError(ErrorCode::kCupsRefused, "送付票のページを作れませんでした。");
    }
    return page;
}

// IPP_TAG_ZERO matches any value type. The value is rendered into a 1024-byte buffer, so longer
// text is cut, and an absent attribute gives an empty string.
std::string textAttribute(ipp_t* message, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(message, name, IPP_TAG_ZERO);
    if (!attribute) return {};
    char buffer[1024];
    ippAttributeString(attribute, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

CupsSession CupsBackend::session() const { return CupsSession(m_device.server, m_device.queue); }

// The name is the ticket's device name plus "." plus milliseconds since the epoch; recover
// searches for this exact job-name.
std::string CupsBackend::deviceRef(const JobTicket& ticket) const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return ticket.deviceName() + "." + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

HandOffResult CupsBackend::handOver(const JobTicket& ticket, const std::string& deviceRef) {
    const twplatform::UniqueFd document = openDocument(ticket);
    CupsSession cups = session();
    IppMessage request = cups.newRequest(IPP_OP_PRINT_JOB);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, deviceRef.c_str());
    // Cover sheets are declared text/plain; drawings use CUPS_FORMAT_AUTO so CUPS detects the
    // format.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 ticket.isCoverSheet ? "text/plain" : CUPS_FORMAT_AUTO);
    cups_option_t* options = nullptr;
    int count = 0;
    // cupsAddOption may reallocate the array and returns the new count. The array is freed once
    // its options have been encoded into the request's job group.
    for (const auto& [name, value] : cupsJobOptions(ticket, m_device)) {
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    }
    cupsEncodeOptions2(request.get(), count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    // The document descriptor is sent along with the request.
    const IppMessage answer = cups.send(std::move(request), document.get());
    ipp_attribute_t* jobId = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
    if (!jobId) throw SpoolError(ErrorCode::kCupsRefused, "CUPS がジョブ番号を返しませんでした。");
    // printed is false because a CUPS job is followed afterwards through poll.
    return {ippGetInteger(jobId, 0), false};
}

std::pair<int, std::string> CupsBackend::jobState(CupsSession& cups, long long jobId) const {
    IppMessage request = cups.newRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", static_cast<int>(jobId));
    // The answer may be empty here, which, like a missing job-state, yields state 0.
    const IppMessage answer = cups.send(std::move(request), -1, false);
    ipp_attribute_t* state = answer ? ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    // 0 is not an IPP job state: poll reports it as a missing job, and withdraw treats it as
    // already gone.
    if (!state) return {0, {}};
    std::string reason = textAttribute(answer.get(), "job-printer-state-message");
    // When the queue gives no state message, the state-reason keywords are used instead.
    if (reason.empty()) reason = textAttribute(answer.get(), "job-state-reasons");
    return {ippGetInteger(state, 0), reason};
}

void CupsBackend::cancelJob(CupsSession& cups, long long jobId) const {
    IppMessage request = cups.newRequest(IPP_OP_CANCEL_JOB);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", static_cast<int>(jobId));
    cups.send(std::move(request));
}

std::optional<HandOffResult> CupsBackend::recover(const HandOff& handOff) {
    CupsSession cups = session();
    IppMessage request = cups.newRequest(IPP_OP_GET_JOBS);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char* const kWanted[] = {"job-id", "job-name"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
    const IppMessage answer = cups.send(std::move(request));
    // Each job's attributes are a group of their own, in no fixed order.
    int jobId = 0;
    bool named = false;
    // A nameless attribute separates one job's group from the next, and a null attribute marks the
    // end. At each boundary the finished group is judged: for example job-id 12 with a job-name
    // equal to deviceRef returns 12, and reaching the end without a match returns nullopt.
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get());; attribute = ippNextAttribute(answer.get())) {
        const char* name = attribute ? ippGetName(attribute) : nullptr;
        if (!name) {
            if (named && jobId > 0) return HandOffResult{jobId, false};
            if (!attribute) return std::nullopt;
            // Reset at each boundary, so an id from one job cannot pair with a name from another.
            jobId = 0;
            named = false;
        } else if (std::string_view(name) == "job-id") {
            jobId = ippGetInteger(attribute, 0);
        } else if (std::string_view(name) == "job-name") {
            const char* jobName = ippGetString(attribute, 0, nullptr);
            named = jobName && handOff.deviceRef == jobName;
        }
    }
}

DeviceProgress CupsBackend::poll(const HandOff& handOff) {
    CupsSession cups = session();
    const auto [state, reason] = jobState(cups, handOff.deviceJobId);
    switch (state) {
        // Pending and held jobs return the default state, Waiting.
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD:
            return {};
        case IPP_JSTATE_PROCESSING:
            return {DeviceProgress::State::Printing, {}};
        case IPP_JSTATE_COMPLETED:
            return {DeviceProgress::State::Printed, {}};
        case IPP_JSTATE_STOPPED:
            // A stopped job is cancelled, so the queue does not keep it while the spooler reports
            // it Failed with the queue's reason.
            cancelJob(cups, handOff.deviceJobId);
            return {DeviceProgress::State::Failed,
                    "CUPS キュー \"" + m_device.queue + "\" でジョブが止まったため取り消しました（" + reason + "）。"};
        case IPP_JSTATE_CANCELED:
            return {DeviceProgress::State::Failed, "CUPS キュー \"" + m_device.queue + "\" でジョブが取り消されました。"};
        case IPP_JSTATE_ABORTED:
            return {DeviceProgress::State::Failed,
                    "CUPS キュー \"" + m_device.queue + "\" がジョブを中止しました（" + reason + "）。"};
        // This also covers the 0 that jobState returns when CUPS gives no state.
        default:
            return {DeviceProgress::State::Failed, "CUPS にジョブ " + std::to_string(handOff.deviceJobId) + " がありません。"};
    }
}

Withdrawal CupsBackend::withdraw(const HandOff& handOff, std::string& problem) {
    try {
        CupsSession cups = session();
        // Without a recorded device job id there is nothing at CUPS to cancel.
        if (handOff.deviceJobId <= 0) return Withdrawal::Withdrawn;
        const int state = jobState(cups, handOff.deviceJobId).first;
        // A completed job can no longer be taken back.
        if (state == IPP_JSTATE_COMPLETED) return Withdrawal::AlreadyTaken;
        if (state == 0 || state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) return Withdrawal::Withdrawn;
        cancelJob(cups, handOff.deviceJobId);
        return Withdrawal::Withdrawn;
    } catch (const SpoolError& error) {
        problem = error.what();
        return Withdrawal::Failed;
    }
}

DeviceCondition CupsBackend::condition() {
    DeviceCondition condition;
    try {
        CupsSession cups = session();
        IppMessage request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        static const char* const kWanted[] = {"printer-state", "printer-state-message", "printer-is-accepting-jobs"};
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
        const IppMessage answer = cups.send(std::move(request));
        ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM);
        ipp_attribute_t* accepting = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        const std::string message = textAttribute(answer.get(), "printer-state-message");
        // When printer-state is absent, both printing and stopped stay false.
        condition.printing = state && ippGetInteger(state, 0) == IPP_PSTATE_PROCESSING;
        condition.stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
        // A queue that refuses jobs is reported before a stopped one, and only one problem is
        // kept.
        if (accepting && !ippGetBoolean(accepting, 0)) {
            condition.problem = "CUPS キュー \"" + m_device.queue + "\" がジョブを受け付けていません。";
        } else if (condition.stopped) {
            condition.problem = "CUPS キュー \"" + m_device.queue + "\" が停止しています" +
                                (message.empty() ? std::string("。") : "（" + message + "）。");
        }
    } catch (const SpoolError& error) {
        // On a SpoolError the error message becomes the problem, and printing and stopped keep
        // their false defaults.
        condition.problem = error.what();
    }
    return condition;
}

std::string CupsBackend::resume() {
    try {
        CupsSession cups = session();
        // The printer is resumed before the queue is set to accept jobs again. If the first
        // request throws, the second is not sent and the error text is returned.
        cups.send(cups.newRequest(IPP_OP_RESUME_PRINTER));
        cups.send(cups.newRequest(IPP_OP_CUPS_ACCEPT_JOBS));
        return {};
    } catch (const SpoolError& error) {
        return error.what();
    }
}

}  // namespace tarnwickd::spooler
