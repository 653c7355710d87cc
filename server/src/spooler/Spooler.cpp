/*
 * Runs the spooler's threads: one walker that reads the queue, and a configured number of workers
 * that each run one PrinterPass at a time. They share m_printers, m_ready and the flags under
 * m_lock. The walker's scan queues every printer that has work, and workers take printers off
 * m_ready. A printer that is already running is marked again instead of being queued twice, so its
 * passes never overlap. Workers hand each pass's nextWake back to the walker, which sleeps until
 * the earliest wake, a wake() call or the rescan interval.
 */
#include "spooler/Spooler.h"

#include <algorithm>

#include "db/Database.h"
#include "db/Transaction.h"
#include "spooler/Devices.h"
#include "spooler/HandOffTable.h"
#include "spooler/QueueScan.h"

namespace tarnwickd::spooler {

namespace {

// The folders drawings are printed from: uploads, layouts, and what server.xml adds.
std::vector<std::filesystem::path> drawingFolders(const config::ServerConfig& config, const config::DataFolder& folder) {
    // Uploads and layouts always come first. KeepDir, DistFile's LayoutDir and the configured
    // folders follow in that order, each only when it is set.
    std::vector<std::filesystem::path> folders{folder.filesFolder(), folder.layoutsFolder()};
    if (const GfxNode* keep = config.findPart("KeepDir"); keep && !keep->getText().empty()) {
        folders.emplace_back(keep->getText());
    }
    if (const GfxNode* dist = config.findPart("DistFile")) {
        if (const std::string* layouts = dist->getAttr("LayoutDir"); layouts && !layouts->empty()) {
            folders.emplace_back(*layouts);
        }
    }
    folders.insert(folders.end(), config.spooler.drawingFolders.begin(), config.spooler.drawingFolders.end());
    return folders;
}

}  // namespace

Spooler::Spooler(db::Database& database, const config::ServerConfig& config, const config::DataFolder& folder)
    : m_database(database),
      m_config(config.spooler),
      m_sources(drawingFolders(config, folder)),
      m_context{database, config.spooler, m_sources,
                [this](const std::string& text) {
                    if (m_note) m_note(text);
                },
                m_stopping} {}

Spooler::~Spooler() { stop(); }

void Spooler::start(Note note) {
    // When the spooler is disabled or already running, start returns before storing the note or
    // starting any thread.
    if (!m_config.enabled || running()) return;
    m_note = std::move(note);
    {
        auto connection = m_database.acquire();
        // The hand-off table is created and committed before any thread starts, because the
        // walker's first scan reads t_spool.
        db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
        ensureHandOffTable(*connection);
        transaction.commit();
    }
    m_stopping = false;
    m_threads.emplace_back([this] { walk(); });
    for (int i = 0; i < m_config.threads; ++i) m_threads.emplace_back([this] { work(); });
    m_context.note("spooler: started with " + std::to_string(m_config.threads) + " worker(s), " +
                   std::to_string(m_config.devices.size()) + " device(s) in server.xml");
}

void Spooler::stop() {
    {
        // Setting m_stopping under the lock means a thread between its predicate check and its
        // wait cannot miss the notify.
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_walkerWake.notify_all();
    m_workerWake.notify_all();
    // stop joins every spooler thread, so it cannot be called from one of them. Clearing m_threads
    // lets the destructor call stop again harmlessly.
    for (auto& thread : m_threads) thread.join();
    m_threads.clear();
}

void Spooler::wake() noexcept {
    {
        std::lock_guard guard(m_lock);
        // The walker checks m_woken after each scan, so a wake that arrives during a scan still
        // causes another one.
        m_woken = true;
    }
    m_walkerWake.notify_one();
}

void Spooler::walk() {
    std::unique_lock lock(m_lock);
    bool scanNow = true;
    while (!m_stopping) {
        if (scanNow) {
            // m_woken is cleared before the unlocked scan, so any wake during the scan counts
            // toward the next one.
            m_woken = false;
            lock.unlock();
            // A failed scan is only logged; the walker sleeps and tries again at its next
            // deadline.
            try {
                scan();
            } catch (const std::exception& error) {
                m_context.note(std::string("spooler: reading the queue failed: ") + error.what());
            }
            lock.lock();
        }
        if (m_stopping) break;
        if (m_woken) {
            scanNow = true;
            continue;
        }
        // Sleep until woken, until a printer wants its next pass, or until the rescan.
        m_passEnded = false;
        auto deadline = Clock::now() + m_config.rescan;
        for (const auto& [printer, slot] : m_printers) {
            // Printers that are queued or running are skipped, because their pass will set a new
            // wakeAt when it ends.
            if (slot.wakeAt && !slot.queued && !slot.running) deadline = std::min(deadline, *slot.wakeAt);
        }
        const bool signalled = m_walkerWake.wait_until(
            lock, deadline, [this] { return m_woken || m_passEnded || m_stopping.load(); });
        // A pass that ended only changes when to wake: think again without reading the queue.
        scanNow = !signalled || m_woken;
    }
}

void Spooler::scan() {
    auto connection = m_database.acquire();
    std::vector<UnassignedDetail> unassigned;
    // The writing transaction is opened only when a cheap read finds unassigned details.
    if (hasUnassignedDetails(*connection)) {
        db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
        unassigned = assignPrinters(*connection);
        transaction.commit();
    }
    DetailTransitions transitions(m_database);
    for (const auto& detail : unassigned) {
        const std::string text = "出力先プリンタが決まっていません（部署 [" + detail.department + "] にプリンタがありません）。";
        // A detail still without a printer is failed only if it is still in a waiting status, and
        // the note is written only when that change was made.
        if (transitions.failed(detail.detailId,
                               {status::kWaiting, status::kScheduled, status::kConverting, status::kConverted},
                               ErrorCode::kNoPrinter, text)) {
            m_context.note("spooler: detail " + std::to_string(detail.detailId) + " エラー: " + text);
        }
    }
    const std::vector<long long> printers = printersWithWork(*connection);
    std::lock_guard guard(m_lock);
    for (auto& [printer, slot] : m_printers) {
        // Printers with no work left lose their timed wake, so the walker stops waking for them.
        if (std::find(printers.begin(), printers.end(), printer) == printers.end()) slot.wakeAt.reset();
    }
    for (long long printer : printers) queue(printer);
    m_workerWake.notify_all();
}

void Spooler::queue(long long printerId) {
    // Both callers hold m_lock.
    PrinterSlot& slot = m_printers[printerId];
    // A running printer is never queued a second time. again makes its worker requeue it when the
    // pass ends, so one printer never has two passes at once.
    if (slot.running) {
        slot.again = true;
    } else if (!slot.queued) {
        slot.queued = true;
        m_ready.push_back(printerId);
    }
}

void Spooler::work() {
    std::unique_lock lock(m_lock);
    while (true) {
        m_workerWake.wait(lock, [this] { return m_stopping.load() || !m_ready.empty(); });
        if (m_stopping) return;
        // m_ready is served first in, first out.
        const long long printerId = m_ready.front();
        m_ready.erase(m_ready.begin());
        PrinterSlot& slot = m_printers[printerId];
        slot.queued = false;
        slot.running = true;
        const auto now = Clock::now();
        // The device is looked at only once devicePoll has passed since the last look. With a
        // devicePoll of 30 s and a look 20 s ago, this pass skips the device. The time is recorded
        // under the lock before the pass runs.
        const bool lookAtDevice = now - slot.lastDeviceLook >= m_config.devicePoll;
        if (lookAtDevice) slot.lastDeviceLook = now;
        lock.unlock();

        PassOutcome outcome;
        try {
            outcome = PrinterPass(m_context, printerId, lookAtDevice).run();
        } catch (const std::exception& error) {
            m_context.note("spooler: printer " + std::to_string(printerId) + ": " + error.what());
            outcome.nextWake = Clock::now() + m_config.rescan;
        }

        lock.lock();
        PrinterSlot& done = m_printers[printerId];
        done.running = false;
        done.wakeAt = outcome.nextWake;
        // A scan that came in during the pass puts the printer straight back on m_ready.
        if (done.again) {
            done.again = false;
            queue(printerId);
            m_workerWake.notify_one();
        }
        // m_passEnded only asks the walker to recompute its deadline from the new wakeAt, not to
        // read the queue.
        m_passEnded = true;
        m_walkerWake.notify_one();
    }
}

std::optional<config::DeviceConfig> Spooler::deviceOfPrinter(const std::function<std::optional<PrinterRecord>()>& find) {
    const std::optional<PrinterRecord> printer = find();
    // nullopt when no live printer is found.
    if (!printer) return std::nullopt;
    return deviceFor(m_config, *printer);
}

std::optional<DeviceCondition> Spooler::deviceCondition(const std::string& printerName) {
    auto connection = m_database.acquire();
    const auto device = deviceOfPrinter([&] { return findPrinterByName(*connection, printerName); });
    if (!device) return std::nullopt;
    return makeBackend(*device)->condition();
}

std::string Spooler::resumeDevice(long long printerId) {
    auto connection = m_database.acquire();
    const auto device = deviceOfPrinter([&] { return findPrinter(*connection, printerId); });
    // An unknown printer or device gives an empty problem string. The walker is woken either way,
    // so waiting work is looked at again.
    std::string problem = device ? makeBackend(*device)->resume() : std::string();
    wake();
    return problem;
}

}  // namespace tarnwickd::spooler
