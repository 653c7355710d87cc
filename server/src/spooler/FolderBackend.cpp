/*
 * Implements the hot-folder backend. prepare() stages the drawing and its XML ticket as hidden
 * ".part" files in the folder, and handOver() renames them into place. poll() waits for the placed
 * drawing to disappear, withdraw() deletes it while it is still there, and recover() finishes a
 * staged hand-off after a restart. Drawing and ticket are paired through ticketName(), and every
 * path is built by placed() or hidden() over the same configured folder. Write failures become
 * kFolderUnwritable through failWriting().
 */
#include "spooler/FolderBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "spooler/SpoolError.h"
#include "spooler/TicketXml.h"
#include "twplatform/UniqueFd.h"

namespace tarnwickd::spooler {

namespace fs = std::filesystem;

namespace {

// A name that stays one plain file name inside the folder, whatever a plot kind's
// name holds: separators, control characters and a leading dot become "_".
std::string safeFileName(const std::string& name) {
    std::string safe;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 names survive whole; other ASCII outside letters,
        // digits, '-', '_' and '.' becomes '_'. Example: "a/b c" becomes "a_b_c".
        const bool plain = byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || c == '-' || c == '_' || c == '.';
        safe += plain ? c : '_';
    }
    // An empty name would leave only the extension as the file name.
    if (safe.empty()) return "job";
    // A leading dot would make the placed file look like a hidden staging name, which condition()
    // skips.
    if (safe.front() == '.') safe.front() = '_';
    return safe;
}

// Flushes a file to the disk, for folders configured with Sync="1".
bool syncFile(const fs::path& file) {
    const twplatform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

}  // namespace

// stem() drops only the last extension: "K0001-12.pdf" gives "K0001-12.xml".
std::string FolderBackend::ticketName(const std::string& deviceRef) { return fs::path(deviceRef).stem().string() + ".xml"; }

std::string FolderBackend::deviceRef(const JobTicket& ticket) const {
    const std::string given = ticket.source.extension().string();
    // given includes the dot, so a bare "." or no extension gives ".dat". Example: source
    // "plan.TIF" gives ".TIF", which yields "K0001-12.TIF".
    std::string extension = given.size() > 1 ? "." + safeFileName(given.substr(1)) : std::string(".dat");
    // The ticket takes ".xml": a drawing needs an extension of its own for the names to pair.
    if (extension == ".xml" || extension == ".part") extension = ".dat";
    return safeFileName(ticket.deviceName()) + extension;
}

void FolderBackend::failWriting(const std::string& what, const std::error_code& error) const {
    throw SpoolError(ErrorCode::kFolderUnwritable, "ホットフォルダ \"" + m_device.folder.string() +
                                                       "\" に書き込めません（" + what + ": " + error.message() + "）。");
}

void FolderBackend::prepare(const JobTicket& ticket, const std::string& deviceRef) {
    if (const std::string problem = folderProblem(); !problem.empty()) {
        throw SpoolError(ErrorCode::kFolderUnwritable, problem);
    }
    std::error_code error;
    // The source is opened before anything is written, so an unreadable drawing is reported as
    // kDrawingUnreadable and not as a folder fault.
    if (!std::ifstream(ticket.source, std::ios::binary)) {
        throw SpoolError(ErrorCode::kDrawingUnreadable, "図面ファイル \"" + ticket.source.string() + "\" を読み込めません。");
    }
    const fs::path drawingCopy = hidden(deviceRef);
    // overwrite_existing replaces a staged copy left by an earlier attempt under the same name.
    if (!fs::copy_file(ticket.source, drawingCopy, fs::copy_options::overwrite_existing, error)) {
        // Each failure path discards first, so a failed prepare leaves no hidden files behind.
        discard(deviceRef);
        failWriting(drawingCopy.filename().string(), error);
    }
    const fs::path ticketCopy = hidden(ticketName(deviceRef));
    {
        std::ofstream out(ticketCopy, std::ios::binary | std::ios::trunc);
        out << ticketDocument(ticket, deviceRef);
        // A stream whose open failed is already in a failed state, so this test also catches an
        // unopenable ticket file.
        if (!out.flush()) {
            discard(deviceRef);
            failWriting(ticketCopy.filename().string(), std::make_error_code(std::errc::io_error));
        }
    }
    if (m_device.sync && (!syncFile(drawingCopy) || !syncFile(ticketCopy))) {
        // errno is captured before discard() can change it.
        const std::error_code syncError(errno, std::generic_category());
        discard(deviceRef);
        failWriting("fsync", syncError);
    }
}

void FolderBackend::discard(const std::string& deviceRef) noexcept {
    std::error_code ignored;
    fs::remove(hidden(deviceRef), ignored);
    fs::remove(hidden(ticketName(deviceRef)), ignored);
}

HandOffResult FolderBackend::handOver(const JobTicket&, const std::string& deviceRef) {
    std::error_code error;
    const std::string ticket = ticketName(deviceRef);
    // The ticket is placed first, so when the device sees the drawing its ticket is already beside
    // it.
    fs::rename(hidden(ticket), placed(ticket), error);
    if (error) failWriting(ticket, error);
    fs::rename(hidden(deviceRef), placed(deviceRef), error);
    if (error) failWriting(deviceRef, error);
    // A folder has no device job id. The job counts as printed at once only for an archive folder.
    return {0, m_device.archive};
}

std::optional<HandOffResult> FolderBackend::recover(const HandOff& handOff) {
    std::error_code error;
    // Only a staged drawing shows that the rename did not happen. A still-staged ticket is moved
    // first, as in handOver(). This method always returns a result, so the caller never requeues a
    // folder hand-off.
    if (fs::exists(hidden(handOff.deviceRef), error)) {
        const std::string ticket = ticketName(handOff.deviceRef);
        if (fs::exists(hidden(ticket), error)) {
            fs::rename(hidden(ticket), placed(ticket), error);
            if (error) failWriting(ticket, error);
        }
        fs::rename(hidden(handOff.deviceRef), placed(handOff.deviceRef), error);
        if (error) failWriting(handOff.deviceRef, error);
    }
    // No staged copy left: the rename into place had happened.
    return HandOffResult{0, m_device.archive};
}

DeviceProgress FolderBackend::poll(const HandOff& handOff) {
    std::error_code error;
    if (!fs::is_directory(m_device.folder, error)) {
        // An unmounted folder must not read as "the device took everything".
        throw SpoolError(ErrorCode::kFolderUnwritable, "ホットフォルダ \"" + m_device.folder.string() + "\" がありません。");
    }
    // A failed existence check is treated like a present file, so the job stays waiting rather
    // than being taken as printed.
    if (fs::exists(placed(handOff.deviceRef), error) || error) return {};
    removeTicket(handOff.deviceRef);
    return {DeviceProgress::State::Printed, {}};
}

Withdrawal FolderBackend::withdraw(const HandOff& handOff, std::string& problem) {
    std::error_code error;
    // Staged copies are removed first, which covers a withdrawal of a hand-off still in phase 1.
    discard(handOff.deviceRef);
    // remove returns true only when it deleted the drawing, meaning the device had not taken it.
    if (fs::remove(placed(handOff.deviceRef), error)) {
        removeTicket(handOff.deviceRef);
        return Withdrawal::Withdrawn;
    }
    // A false return without an error means the file was absent. That counts as taken only while
    // the folder itself exists, so a missing folder gives Failed.
    if (error || !fs::is_directory(m_device.folder, error)) {
        problem = "ホットフォルダ \"" + m_device.folder.string() + "\" から取り消せません（" +
                  (error ? error.message() : std::string("フォルダがありません")) + "）。";
        return Withdrawal::Failed;
    }
    removeTicket(handOff.deviceRef);
    return Withdrawal::AlreadyTaken;
}

void FolderBackend::removeTicket(const std::string& deviceRef) noexcept {
    std::error_code ignored;
    fs::remove(placed(ticketName(deviceRef)), ignored);
}

std::string FolderBackend::folderProblem() const {
    const std::string folder = "ホットフォルダ \"" + m_device.folder.string() + "\" ";
    std::error_code error;
    const auto type = fs::status(m_device.folder, error).type();
    if (type == fs::file_type::not_found) return folder + "がありません。";
    if (type != fs::file_type::directory) return folder + "はフォルダではありません。";
    // Creating and renaming entries needs both write and search permission on the directory.
    if (::access(m_device.folder.c_str(), W_OK | X_OK) != 0) return folder + "に書き込めません。";
    return {};
}

DeviceCondition FolderBackend::condition() {
    DeviceCondition condition;
    condition.problem = folderProblem();
    if (!condition.problem.empty()) return condition;
    std::error_code error;
    // Any visible entry means the device still has work. An archive folder keeps everything it is
    // given, so its contents never count as printing.
    for (const auto& entry : fs::directory_iterator(m_device.folder, error)) {
        if (entry.path().filename().string().front() != '.') {
            condition.printing = !m_device.archive;
            break;
        }
    }
    return condition;
}

}  // namespace tarnwickd::spooler
