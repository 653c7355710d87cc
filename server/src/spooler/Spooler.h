#pragma once
// The spooler: takes registered details to their printers' devices and follows them
// there (PrinterPass.h says what one pass over a printer does).
//
// Threads: one walker and a small pool of workers (<Spooler Threads>).
//   walker   waits until something may have changed, then gives waiting details
//            without a printer their department's first printer, reads which printers
//            have work, and queues a pass for each; it then sleeps until it is woken,
//            a printer asked for a pass at a time (a device to look at, a time-specified
//            job coming due), or RescanSeconds have gone by, whichever comes first
//   workers  run the queued passes, one printer at a time each: a printer is never in
//            two passes at once, and a printer queued while in a pass gets one more after
//
// Woken by: wake() (every SQL batch that changes rows: registration, pause, cancel,
// resume; and the printer services), and stop(). Nothing waiting and nothing at a
// device costs one short query every RescanSeconds; a device is asked about its jobs
// at most once per DevicePollSeconds (never more often than once a second).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/DataFolder.h"
#include "config/ServerConfig.h"
#include "spooler/Backend.h"
#include "spooler/DrawingSources.h"
#include "spooler/PrinterPass.h"

namespace tarnwickd::db {
class Database;
}

namespace tarnwickd::spooler {

class Spooler {
public:
    using Note = std::function<void(const std::string&)>;

    Spooler(db::Database& database, const config::ServerConfig& config, const config::DataFolder& folder);
    ~Spooler();
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    // Starts the threads (not when server.xml turns the spooler off). Throws when the
    // database cannot take the spooler's table.
    void start(Note note);
    // Lets the passes under way finish their current detail and joins the threads.
    void stop();
    bool running() const noexcept { return !m_threads.empty(); }
    // Something in the queue may have changed: look now.
    void wake() noexcept;

    // The device of a live printer (by name) as getpinfo shows it; nullopt when the
    // printer has no device.
    std::optional<DeviceCondition> deviceCondition(const std::string& printerName);
    // restartprinter: the device of the printer (ObjectID) takes jobs again. Returns
    // what went wrong, empty when all is well or the printer has no device.
    std::string resumeDevice(long long printerId);

private:
    struct PrinterSlot {
        bool queued = false;
        bool running = false;
        bool again = false;
        std::optional<Clock::time_point> wakeAt;
        Clock::time_point lastDeviceLook{};
    };

    void walk();
    void work();
    void scan();
    void queue(long long printerId);  // with m_lock held
    void runPass(long long printerId, bool pollDevice);
    std::optional<config::DeviceConfig> deviceOfPrinter(const std::function<std::optional<PrinterRecord>()>& find);

    db::Database& m_database;
    const config::SpoolerConfig& m_config;
    DrawingSources m_sources;
    Note m_note;
    std::atomic<bool> m_stopping{false};
    SpoolContext m_context;

    std::mutex m_lock;
    std::condition_variable m_walkerWake;
    std::condition_variable m_workerWake;
    bool m_woken = true;
    bool m_passEnded = false;
    std::map<long long, PrinterSlot> m_printers;
    std::vector<long long> m_ready;
    std::vector<std::thread> m_threads;
};

}  // namespace tarnwickd::spooler
