#pragma once
// An output device as the spooler drives it. A hand-off has two halves around the
// state change that records it (HandOffTable.h):
//
//   prepare   everything that can still be undone without the device noticing
//             (the folder backend stages its copies under hidden names)
//   -- the detail goes to 印刷待ち with a hand-off row in phase 1, committed --
//   handOver  the one step that gives the job to the device (a rename, a CUPS
//             request); then the row goes to phase 2, committed
//
// recover finishes a hand-off that a killed tarnwickd left in phase 1, as far as the
// device shows it happened; poll follows a job at the device; withdraw takes one back.

#include <optional>
#include <string>

#include "spooler/HandOffTable.h"
#include "spooler/JobTicket.h"

namespace tarnwickd::spooler {

struct HandOffResult {
    long long deviceJobId = 0;  // the CUPS job id; 0 for a folder
    bool printed = false;       // the device counts it printed at once (an archive folder)
};

struct DeviceProgress {
    enum class State { Waiting, Printing, Printed, Failed };
    State state = State::Waiting;
    std::string problem;  // for Failed: what happened, in words for people
};

enum class Withdrawal { Withdrawn, AlreadyTaken, Failed };

// The device as getpinfo shows it: empty problem when it can take jobs.
struct DeviceCondition {
    bool printing = false;
    bool stopped = false;
    std::string problem;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* kind() const = 0;  // stored in t_spool.Backend
    virtual int defaultWindow() const = 0;
    // The name the job will have at the device, stored before the hand-off.
    virtual std::string deviceRef(const JobTicket& ticket) const = 0;

    // Throws SpoolError.
    virtual void prepare(const JobTicket& ticket, const std::string& deviceRef) = 0;
    virtual void discard(const std::string& deviceRef) noexcept = 0;
    // Throws SpoolError.
    virtual HandOffResult handOver(const JobTicket& ticket, const std::string& deviceRef) = 0;

    // For a phase-1 row: the result when the job did reach the device, nullopt when it
    // did not (it is then sent again). Throws SpoolError when the device cannot tell.
    virtual std::optional<HandOffResult> recover(const HandOff& handOff) = 0;
    // Throws SpoolError when the device cannot be asked.
    virtual DeviceProgress poll(const HandOff& handOff) = 0;
    // problem receives why a withdrawal failed.
    virtual Withdrawal withdraw(const HandOff& handOff, std::string& problem) = 0;

    virtual DeviceCondition condition() = 0;
    // restartprinter: the device takes jobs again. Returns what went wrong, empty on success.
    virtual std::string resume() = 0;
};

}  // namespace tarnwickd::spooler
