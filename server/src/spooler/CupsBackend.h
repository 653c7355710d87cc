#pragma once
// A CUPS queue, through libcups. A job is one Print-Job request carrying the drawing
// (or, for a cover sheet, a plain-text page naming its layout) with the ticket's
// options, named "<job number>-<detail>.<milliseconds>" so that each hand-off has a
// name of its own.
//
//   handOver  Print-Job; the job id CUPS answers is kept with the hand-off
//   poll      the job's state: pending or held -> waiting, processing -> printing,
//             completed -> printed; stopped, aborted or cancelled by someone at CUPS
//             -> エラー (a stopped job is cancelled first, so that a restart cannot
//             print it a second time)
//   withdraw  Cancel-Job, unless CUPS finished the job already
//   recover   looks for a job of the hand-off's name: found, it is the hand-off;
//             not found, the job is sent again. CUPS keeps its job history, so a job
//             reaches the queue at least once and, as long as its history is kept,
//             once only.
//   resume    Resume-Printer and CUPS-Accept-Jobs on the queue (restartprinter)

#include "config/SpoolerConfig.h"
#include "spooler/Backend.h"

namespace tarnwickd::spooler {

class CupsSession;

class CupsBackend : public Backend {
public:
    explicit CupsBackend(const config::DeviceConfig& device) : m_device(device) {}

    const char* kind() const override { return "cups"; }
    int defaultWindow() const override { return 4; }
    std::string deviceRef(const JobTicket& ticket) const override;

    void prepare(const JobTicket&, const std::string&) override {}
    void discard(const std::string&) noexcept override {}
    HandOffResult handOver(const JobTicket& ticket, const std::string& deviceRef) override;

    std::optional<HandOffResult> recover(const HandOff& handOff) override;
    DeviceProgress poll(const HandOff& handOff) override;
    Withdrawal withdraw(const HandOff& handOff, std::string& problem) override;

    DeviceCondition condition() override;
    std::string resume() override;

private:
    CupsSession session() const;
    // The job's IPP state (ipp_jstate_t) and the reason CUPS gives; 0 when CUPS has no such job.
    std::pair<int, std::string> jobState(CupsSession& session, long long jobId) const;
    // Throws SpoolError when CUPS refuses.
    void cancelJob(CupsSession& session, long long jobId) const;

    config::DeviceConfig m_device;
};

}  // namespace tarnwickd::spooler
