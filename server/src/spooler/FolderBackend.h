#pragma once
// The hot folder of a plotter or RIP. A job is the drawing, named
// "<job number>-<detail>.<its extension>", and its ticket "<same name>.xml" beside it.
//
//   prepare   copies the drawing and writes the ticket under hidden names
//             (".<name>.part") in the hot folder itself, so that the renames below
//             stay within one file system
//   handOver  renames the ticket, then the drawing, into place: the drawing's rename
//             is the moment the device sees the job
//   poll      the drawing still there: waiting; gone: the device took it, printed
//             (a ticket the device left behind is removed then)
//   withdraw  removes the drawing and its ticket if the device has not taken them
//   recover   a hidden copy still there: the rename never happened, do it now;
//             none: the rename happened. Either way the job reached the device exactly
//             once.
//
// An archive folder (Archive="1") keeps what it is given: a job counts printed once placed.

#include "config/SpoolerConfig.h"
#include "spooler/Backend.h"

namespace tarnwickd::spooler {

class FolderBackend : public Backend {
public:
    explicit FolderBackend(const config::DeviceConfig& device) : m_device(device) {}

    const char* kind() const override { return "folder"; }
    int defaultWindow() const override { return 64; }
    std::string deviceRef(const JobTicket& ticket) const override;

    void prepare(const JobTicket& ticket, const std::string& deviceRef) override;
    void discard(const std::string& deviceRef) noexcept override;
    HandOffResult handOver(const JobTicket& ticket, const std::string& deviceRef) override;

    std::optional<HandOffResult> recover(const HandOff& handOff) override;
    DeviceProgress poll(const HandOff& handOff) override;
    Withdrawal withdraw(const HandOff& handOff, std::string& problem) override;

    DeviceCondition condition() override;
    std::string resume() override { return {}; }

    // The ticket's name for a drawing's name in the folder.
    static std::string ticketName(const std::string& deviceRef);

private:
    std::filesystem::path placed(const std::string& name) const { return m_device.folder / name; }
    std::filesystem::path hidden(const std::string& name) const { return m_device.folder / ("." + name + ".part"); }
    // What keeps the folder from taking jobs, in words for people; empty when nothing.
    std::string folderProblem() const;
    [[noreturn]] void failWriting(const std::string& what, const std::error_code& error) const;
    void removeTicket(const std::string& deviceRef) noexcept;

    config::DeviceConfig m_device;
};

}  // namespace tarnwickd::spooler
