/*
 * Runs one pass over one printer. run() loads the printer, its device settings and its backend,
 * settles the hand-offs recorded in t_spool, then admits waiting details up to the device's
 * window. Each step moves a detail through transition calls. When one returns false because the
 * detail has meanwhile left the status it needs, the detail is given up as Lost and not
 * overwritten. m_atDevice counts the printer's t_spool rows and bounds admission, and the outcome
 * carries the earliest time the pass wants to run again.
 */
#include "spooler/PrinterPass.h"

#include <set>

#include "db/Database.h"
#include "spooler/Devices.h"
#include "spooler/ScheduleTime.h"
#include "spooler/SpoolError.h"
#include "spooler/TicketReader.h"

namespace tarnwickd::spooler {

namespace {

// Every status in which a detail still waits to be printed: a job the device has
// taken counts as printed from any of them (a pause that came too late).
constexpr std::initializer_list<int> kUnfinished{2,
                                                 status::kConverted,
                                                 status::kPrinting,
                                                 status::kWaiting,
                                                 status::kPaused,
                                                 status::kConverting,
                                                 status::kScheduled,
                                                 status::kAtDevice};
// These are the statuses a detail should have while its job is at a device. A recorded hand-off in
// any other status is taken back instead of polled.
constexpr std::initializer_list<int> kHandedOver{status::kAtDevice, status::kPrinting};
// Scheduled details are read at most this many per pass.
constexpr int kScheduledBatch = 1000;

bool isOneOf(int value, std::initializer_list<int> values) {
    for (int candidate : values) {
        if (candidate == value) return true;
    }
    return false;
}

}  // namespace

PrinterPass::PrinterPass(SpoolContext& context, long long printerId, bool pollDevice)
    : m_context(context), m_printerId(printerId), m_pollDevice(pollDevice), m_transitions(context.database) {}

std::string PrinterPass::label() const {
    return "spooler: " + (m_printer ? m_printer->name : "printer " + std::to_string(m_printerId));
}

void PrinterPass::wakeAt(Clock::time_point when) {
    // Only the earliest requested wake time is kept.
    if (!m_outcome.nextWake || when < *m_outcome.nextWake) m_outcome.nextWake = when;
}

void PrinterPass::fail(long long detailId, std::initializer_list<int> from, ErrorCode code, const std::string& text) {
    // The note is written only when the detail actually moved to エラー.
    if (m_transitions.failed(detailId, from, code, text)) {
        m_context.note(label() + ": detail " + std::to_string(detailId) + " エラー: " + text);
    }
}

PassOutcome PrinterPass::run() {
    auto connection = m_context.database.acquire();
    m_printer = findPrinter(*connection, m_printerId);
    // Each lookup needs the one before it. If any is missing, m_backend stays null, and details
    // that are due then fail with kNoDevice in admitOne().
    if (m_printer) m_device = deviceFor(m_context.config, *m_printer);
    if (m_device) m_backend = makeBackend(*m_device);

    if (m_backend) {
        reconcile(*connection);
    } else {
        failOrphans(*connection);
    }
    admit(*connection);
    // While anything is at the device, the pass asks to run again after devicePoll so the device
    // gets polled.
    if (m_atDevice > 0) wakeAt(Clock::now() + m_context.config.devicePoll);
    return m_outcome;
}

void PrinterPass::reconcile(db::Connection& connection) {
    const auto handOffs = handOffsOf(connection, m_printerId);
    // The count is taken before the early return, so admission respects the window even when
    // polling is skipped.
    m_atDevice = static_cast<int>(handOffs.size());
    if (!m_pollDevice) return;
    for (const auto& handOff : handOffs) {
        if (m_context.stopping) return;
        try {
            reconcileOne(connection, handOff);
        } catch (const SpoolError& error) {
            // The device cannot be asked now: ask again at the next look.
            m_context.note(label() + ": detail " + std::to_string(handOff.detailId) + ": " + error.what());
        }
    }
    // The count is taken again because reconciling may have removed rows.
    m_atDevice = static_cast<int>(handOffsOf(connection, m_printerId).size());
}

void PrinterPass::reconcileOne(db::Connection& connection, HandOff handOff) {
    // The status is read once, before any transition in this call, so it reflects what people did
    // to the detail.
    const std::optional<int> detailStatus = liveStatus(connection, handOff.detailId);
    if (handOff.phase == HandOff::kHandingOver) {
        const auto result = m_backend->recover(handOff);
        // With no result, the job never reached the device. It is queued again, or forgotten when
        // it can no longer be requeued.
        if (!result) {
            if (!m_transitions.requeue(handOff.detailId)) m_transitions.forget(handOff.detailId);
            m_context.note(label() + ": detail " + std::to_string(handOff.detailId) +
                           " had not reached the device before the restart: queued again");
            return;
        }
        m_context.note(label() + ": detail " + std::to_string(handOff.detailId) + " hand-off finished after a restart");
        if (result->printed) {
            m_transitions.printed(handOff.detailId, kUnfinished);
            return;
        }
        m_transitions.atDevice(handOff.detailId, result->deviceJobId);
        // The local copy moves to phase 2, so the withdraw or poll below treats the job as at the
        // device.
        handOff.phase = HandOff::kAtDevice;
        handOff.deviceJobId = result->deviceJobId;
    }

    // A detail that is gone or has left kHandedOver no longer wants printing.
    if (!detailStatus || !isOneOf(*detailStatus, kHandedOver)) {
        std::string problem;
        switch (m_backend->withdraw(handOff, problem)) {
            case Withdrawal::Withdrawn:
                m_transitions.forget(handOff.detailId);
                m_context.note(label() + ": detail " + std::to_string(handOff.detailId) + " taken back from the device");
                break;
            case Withdrawal::AlreadyTaken:
                // A job the device already took counts as printed. If the row is gone or cannot
                // move to printed, only the hand-off record is dropped.
                if (!detailStatus || !m_transitions.printed(handOff.detailId, kUnfinished)) {
                    m_transitions.forget(handOff.detailId);
                }
                break;
            // Failed keeps the t_spool row, so the withdrawal is tried again on the next pass.
            case Withdrawal::Failed:
                m_context.note(label() + ": detail " + std::to_string(handOff.detailId) + ": " + problem);
                break;
        }
        return;
    }

    const DeviceProgress progress = m_backend->poll(handOff);
    switch (progress.state) {
        case DeviceProgress::State::Waiting:
            break;
        case DeviceProgress::State::Printing:
            // Only kAtDevice moves to printing; a detail already printing is left as it is.
            if (*detailStatus == status::kAtDevice) m_transitions.printing(handOff.detailId);
            break;
        case DeviceProgress::State::Printed:
            if (!m_transitions.printed(handOff.detailId, kUnfinished)) m_transitions.forget(handOff.detailId);
            m_context.note(label() + ": detail " + std::to_string(handOff.detailId) + " 印刷完了");
            break;
        case DeviceProgress::State::Failed:
            // The detail fails only while it is still handed over, but the record is dropped
            // either way.
            fail(handOff.detailId, kHandedOver, ErrorCode::kDeviceAborted, progress.problem);
            m_transitions.forget(handOff.detailId);
            break;
    }
}

// Hand-offs of a printer that lost its device (or was deleted): nothing can follow
// them any more; what was still at the device goes to エラー so that people see it.
void PrinterPass::failOrphans(db::Connection& connection) {
    for (const auto& handOff : handOffsOf(connection, m_printerId)) {
        fail(handOff.detailId, kHandedOver, ErrorCode::kNoDevice,
             "出力先プリンタの出力装置がなくなったため、印刷の結果がわかりません。");
        m_transitions.forget(handOff.detailId);
    }
}

void PrinterPass::admit(db::Connection& connection) {
    // The window is the device's value when positive, else the backend's default (64 for a hot
    // folder), else 1 without a backend. Example: a window of 64 with 60 at the device leaves room
    // for 4.
    const int window = m_device && m_device->window > 0 ? m_device->window : m_backend ? m_backend->defaultWindow() : 1;
    std::set<long long> seen;
    const auto now = Clock::now();
    // Scheduled details go first. Those not yet due only set the wake time and are not marked as
    // seen.
    for (const auto& detail : waitingDetails(connection, m_printerId, Waiting::Scheduled, kScheduledBatch)) {
        if (m_context.stopping || m_atDevice >= window) return;
        const auto due = parseScheduleTime(detail.scheduleTime);
        if (due && *due > now) {
            wakeAt(*due);
            continue;
        }
        seen.insert(detail.detailId);
        // Only a HandedOver admission uses up window room; Done and Lost leave it for the next
        // detail.
        if (admitOne(connection, detail) == Admission::HandedOver) ++m_atDevice;
    }
    while (!m_context.stopping && m_atDevice < window) {
        // Batches are sized to the room left. seen skips details already handled this pass, and a
        // batch with nothing new ends the loop, so details that stay waiting cannot make it spin.
        const auto batch = waitingDetails(connection, m_printerId, Waiting::Ready, window - m_atDevice);
        bool fresh = false;
        for (const auto& detail : batch) {
            if (m_context.stopping || m_atDevice >= window) return;
            if (!seen.insert(detail.detailId).second) continue;
            fresh = true;
            if (admitOne(connection, detail) == Admission::HandedOver) ++m_atDevice;
        }
        if (!fresh) return;
    }
}

PrinterPass::Admission PrinterPass::admitOne(db::Connection& connection, const WaitingDetail& detail) {
    // An unreadable time fails the detail. A time still ahead moves a waiting detail to scheduled
    // and sets the wake time.
    if (detail.timeSpecified && (detail.status == status::kWaiting || detail.status == status::kScheduled)) {
        const auto due = parseScheduleTime(detail.scheduleTime);
        if (!due) {
            fail(detail.detailId, {detail.status}, ErrorCode::kScheduleTime,
                 "指定時刻 \"" + detail.scheduleTime + "\" を読み取れません。");
            return Admission::Done;
        }
        if (*due > Clock::now()) {
            if (detail.status == status::kWaiting) m_transitions.schedule(detail.detailId);
            wakeAt(*due);
            return Admission::Done;
        }
    }
    if (!m_backend) {
        fail(detail.detailId, {detail.status}, ErrorCode::kNoDevice,
             m_printer ? "出力先プリンタ [" + m_printer->name +
                             "] に出力装置（CUPS キューまたはホットフォルダ）が設定されていません。管理者に連絡してください。"
                       : "出力先プリンタ (ObjectID " + std::to_string(m_printerId) + ") は登録されていません。");
        return Admission::Done;
    }
    // The claim succeeds only if the detail still has the status read; afterwards it is in
    // kConverting, the status the failure below expects.
    if (!m_transitions.claim(detail.detailId, detail.status)) return Admission::Lost;
    return handOver(connection, detail.detailId);
}

PrinterPass::Admission PrinterPass::handOver(db::Connection& connection, long long detailId) {
    JobTicket ticket;
    try {
        TicketReader reader(connection, m_context.sources);
        ticket = reader.read(detailId);
    } catch (const SpoolError& error) {
        fail(detailId, {status::kConverting}, error.code(), error.what());
        return Admission::Done;
    }
    // A false return means the detail left kConverting while its ticket was being read.
    if (!m_transitions.converted(detailId, ticket)) return Admission::Lost;

    const std::string deviceRef = m_backend->deviceRef(ticket);
    try {
        m_backend->prepare(ticket, deviceRef);
    } catch (const SpoolError& error) {
        fail(detailId, {status::kConverted}, error.code(), error.what());
        return Admission::Done;
    }
    // The phase 1 row is committed before the device is touched. A restart between here and
    // atDevice is then found by reconcileOne and finished through recover().
    if (!m_transitions.handOver({detailId, m_printerId, m_backend->kind(), HandOff::kHandingOver, deviceRef, 0})) {
        // Without the record, the staged files are removed and nothing reaches the device.
        m_backend->discard(deviceRef);
        return Admission::Lost;
    }
    HandOffResult result;
    try {
        result = m_backend->handOver(ticket, deviceRef);
    } catch (const SpoolError& error) {
        // The staged files are removed, the detail fails from kAtDevice and its t_spool row is
        // dropped.
        m_backend->discard(deviceRef);
        fail(detailId, {status::kAtDevice}, error.code(), error.what());
        m_transitions.forget(detailId);
        return Admission::Done;
    }
    // A printed result ends the job at once, so it never uses up window room.
    if (result.printed) {
        m_transitions.printed(detailId, kUnfinished);
        m_context.note(label() + ": detail " + std::to_string(detailId) + " 印刷完了 (" + deviceRef + ")");
        return Admission::Done;
    }
    m_transitions.atDevice(detailId, result.deviceJobId);
    return Admission::HandedOver;
}

}  // namespace tarnwickd::spooler
