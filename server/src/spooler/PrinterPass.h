#pragma once
// One pass of the spooler over one printer: first what is at its device, then what
// waits for it. Passes of one printer never run at the same time (the spooler sees
// to that), so the order of a printer's jobs is the order they are handed over.
//
// At the device (each hand-off row of the printer, when its device is due a look):
//   phase 1             finish the hand-off as far as the device shows it happened
//                       (recover), or put the detail back to 待機中
//   paused, cancelled,  take the job back from the device (withdraw); a job the device
//   deleted, or moved   had already taken counts as printed (cancelled stays cancelled)
//   at the device       follow it (poll): 印刷中, 印刷完了, or エラー with the device's words
//
// Waiting (while fewer than the printer's window of jobs are at its device), in order:
//   time-specified      whose time has not come: 時刻指定待機中, and a wake-up at that time
//   otherwise           claim (変換中), read the ticket and measure the drawing (変換完了),
//                       prepare, record the hand-off (印刷待ち), hand over, record it done
//   anything wrong      エラー with ErrorCode and ErrorDetail, and on to the next detail
//
// A change that finds the detail changed by people meanwhile (paused, cancelled) is
// not made, and the detail is left as they set it.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "config/SpoolerConfig.h"
#include "spooler/Backend.h"
#include "spooler/DetailTransitions.h"
#include "spooler/DrawingSources.h"
#include "spooler/QueueScan.h"

namespace tarnwickd::db {
class Connection;
class Database;
}  // namespace tarnwickd::db

namespace tarnwickd::spooler {

using Clock = std::chrono::system_clock;

struct SpoolContext {
    db::Database& database;
    const config::SpoolerConfig& config;
    const DrawingSources& sources;
    std::function<void(const std::string&)> note;  // a line for the server's log
    const std::atomic<bool>& stopping;
};

struct PassOutcome {
    std::optional<Clock::time_point> nextWake;  // when the printer wants another pass
};

class PrinterPass {
public:
    // pollDevice: whether the device is due a look at its jobs this pass.
    PrinterPass(SpoolContext& context, long long printerId, bool pollDevice);

    PassOutcome run();

private:
    enum class Admission { HandedOver, Done, Lost };

    void reconcile(db::Connection& connection);
    void reconcileOne(db::Connection& connection, HandOff handOff);
    void failOrphans(db::Connection& connection);
    void admit(db::Connection& connection);
    Admission admitOne(db::Connection& connection, const WaitingDetail& detail);
    Admission handOver(db::Connection& connection, long long detailId);
    void fail(long long detailId, std::initializer_list<int> from, ErrorCode code, const std::string& text);
    void wakeAt(Clock::time_point when);
    std::string label() const;

    SpoolContext& m_context;
    long long m_printerId;
    bool m_pollDevice;
    DetailTransitions m_transitions;
    std::optional<PrinterRecord> m_printer;
    std::optional<config::DeviceConfig> m_device;
    std::unique_ptr<Backend> m_backend;
    int m_atDevice = 0;
    PassOutcome m_outcome;
};

}  // namespace tarnwickd::spooler
