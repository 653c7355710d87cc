#include "csv/CsvFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "csv/CsvLineSplitter.h"
#include "dav/GfxEncoding.h"
#include "twplatform/UniqueFd.h"

namespace jobcore_csv {
namespace {

using Outcome = CsvReadResult::Outcome;

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

CsvReadResult failure(Outcome outcome, long row = 0, std::string detail = {}) {
    return CsvReadResult{outcome, row, std::move(detail)};
}

// Rows are counted from the header (row 0): the row of a byte is the number of line
// feeds before it.
long rowOfOffset(std::string_view text, std::size_t offset) {
    return static_cast<long>(dav::lineOfOffset(text, offset)) - 1;
}

// The whole file, or the reason it cannot be had.
std::optional<std::string> readWholeFile(const std::string& path, CsvReadResult& problem) {
    twplatform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0) {
        problem = failure(Outcome::CannotOpen, 0, std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = failure(Outcome::CannotOpen, 0, S_ISDIR(status.st_mode) ? "フォルダです" : "通常のファイルではありません");
        return std::nullopt;
    }
    // UTF-8 text may take half as much again as the CP932 bytes it came from.
    if (static_cast<unsigned long long>(status.st_size) > CsvTable::kMaxTextSize / 2) {
        problem = failure(Outcome::TooLarge);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = failure(Outcome::CannotOpen, 0, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank while being read
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return bytes;
}

// The text as UTF-8, or the row of the first byte that is not text.
std::optional<std::string> decodeText(const std::string& bytes, long& badRow) {
    std::size_t badOffset = 0;
    // CP932 second bytes are never line feeds, so counting line feeds in the raw bytes
    // finds the row of a bad byte.
    const bool utf8 = std::string_view(bytes).starts_with(kUtf8ByteOrderMark);
    if (utf8 && !dav::isValidUtf8(bytes, &badOffset)) {
        badRow = rowOfOffset(bytes, badOffset);
        return std::nullopt;
    }
    std::optional<std::string> text = utf8 ? std::optional<std::string>(bytes.substr(kUtf8ByteOrderMark.size()))
                                           : dav::cp932ToUtf8(bytes, &badOffset);
    if (!text) {
        badRow = rowOfOffset(bytes, badOffset);
        return std::nullopt;
    }
    if (const std::size_t nul = text->find('\0'); nul != std::string::npos) {
        badRow = rowOfOffset(*text, nul);
        return std::nullopt;
    }
    return text;
}

}  // namespace

CsvReadResult readCsvTable(const std::string& path, CsvTable& table) {
    table.clear();
    CsvReadResult problem;
    std::optional<std::string> bytes = readWholeFile(path, problem);
    if (!bytes) return problem;
    long badRow = 0;
    std::optional<std::string> text = decodeText(*bytes, badRow);
    bytes.reset();  // the undecoded copy is not needed any more
    if (!text) return failure(Outcome::NotText, badRow);

    std::string_view rest = *text;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
    if (rest.empty()) return failure(Outcome::Empty);
    for (long row = 0;; ++row) {
        const std::size_t lineFeed = rest.find('\n');
        std::string_view line = rest.substr(0, lineFeed);
        rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!appendCsvLine(line, table)) {
            table.clear();
            return failure(Outcome::UnevenFields, row);
        }
        if (lineFeed == std::string_view::npos) return {};
    }
}

}  // namespace jobcore_csv
