#include "WorkFileNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace {

// Far more than print tools can start in one second on one file name.
constexpr int kMaxCandidates = 10000;

bool taken(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// True when the file was created here; error is left set for any failure but EEXIST.
bool createAnew(const fs::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != EEXIST) error = {errno, std::generic_category()};
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

WorkFileNames workFileNames(const fs::path& plotFile, const std::string& timeStamp, int candidate) {
    const fs::path folder = plotFile.parent_path();
    std::string base = plotFile.stem().string();
    base += '_';
    base += timeStamp;
    if (candidate > 1) {
        base += '-';
        base += std::to_string(candidate);
    }
    const std::string workName = base + plotFile.extension().string();
    return {folder / "Temp" / workName, folder / "Comlog" / (base + ".log"), folder / "Comlog" / workName};
}

std::optional<WorkFileNames> reserveWorkFileNames(const fs::path& plotFile, const std::string& timeStamp,
                                                  std::error_code& error) {
    error.clear();
    for (int candidate = 1; candidate <= kMaxCandidates; ++candidate) {
        WorkFileNames names = workFileNames(plotFile, timeStamp, candidate);
        if (!createAnew(names.runLog, error)) {
            if (error) return std::nullopt;
            continue;
        }
        if (!taken(names.workCopy) && !taken(names.displayPath)) return names;
        // A work file of that name was left without its log: leave both alone.
        fs::remove(names.runLog, error);
        error.clear();
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}
