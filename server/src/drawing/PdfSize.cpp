// PDF drawings by their bytes: no PDF library, no decompression, no cross-reference
// table. The file is mapped, not read; the checks for encryption and packages look
// only at the last 1 KiB and the first 10 KiB, and the page loop stops at the
// first page box it can read.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "drawing/DrawingSize.h"

namespace tarnwickd::drawing {

namespace {

constexpr std::size_t kEncryptWindow = 1024;
constexpr std::size_t kPackageWindow = 10240;
// A point is 1/72 inch, so 595 points (an A4 width) give 595 × 0.35278 = 209.9 mm, which rounds to
// 210.
constexpr double kMillimetresPerPoint = 0.35277777777777775;  // 25.4 / 72
constexpr std::size_t npos = std::string_view::npos;

// A read-only view of a whole regular file; empty when it cannot be had.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path) {
        // O_NONBLOCK keeps open from hanging on a FIFO; the fstat check after it admits only
        // non-empty regular files.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void* address = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (address != MAP_FAILED) {
                m_bytes = std::string_view(static_cast<const char*>(address), static_cast<std::size_t>(status.st_size));
            }
        }
        // Opened is set whenever open succeeded, even when the file was not regular, was empty or
        // could not be mapped. Those cases leave the bytes empty, and measurePdf then reports "not
        // a PDF file". The mapping stays valid after the descriptor is closed.
        m_opened = true;
        ::close(fd);
    }
    ~MappedFile() {
        // An empty view means nothing was mapped, so there is nothing to unmap.
        if (!m_bytes.empty()) ::munmap(const_cast<char*>(m_bytes.data()), m_bytes.size());
    }
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool opened() const noexcept { return m_opened; }
    std::string_view bytes() const noexcept { return m_bytes; }

private:
    bool m_opened = false;
    std::string_view m_bytes;
};

template <typename Number>
struct Read {
    Number value;
    std::size_t end;
};

// A number at pos after white space (a leading '+' allowed), as the clients read it.
template <typename Number>
std::optional<Read<Number>> readNumber(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && (bytes[pos] == ' ' || (bytes[pos] >= '\t' && bytes[pos] <= '\r'))) ++pos;
    // A '+' is skipped unless a '-' follows, so "+-3" reaches from_chars unchanged and is rejected
    // there.
    if (pos + 1 < bytes.size() && bytes[pos] == '+' && bytes[pos + 1] != '-') ++pos;
    if (pos >= bytes.size()) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(bytes.data() + pos, bytes.data() + bytes.size(), value);
    if (error != std::errc()) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars accepts "inf" and "nan"; they are refused here.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return Read<Number>{value, static_cast<std::size_t>(end - bytes.data())};
}

// The first match of pattern lying wholly inside [from, to).
std::size_t findIn(std::string_view bytes, std::string_view pattern, std::size_t from, std::size_t to) {
    // An empty or inverted range finds nothing. A match must end before to, so one that straddles
    // to is not found.
    if (from >= to) return npos;
    const std::size_t at = bytes.substr(from, to - from).find(pattern);
    return at == npos ? npos : from + at;
}

std::optional<int> millimetres(double points, double unit) {
    // Rounds half up for positive values: 612 points at unit 1 is 215.9 mm, giving 216.
    const double value = std::trunc(points * unit * kMillimetresPerPoint + 0.5);
    // The negated comparison also rejects NaN.
    if (!(value <= static_cast<double>(std::numeric_limits<int>::max()))) return std::nullopt;
    return static_cast<int>(value);
}

// The first page of bytes that begin with "%PDF" and are neither encrypted nor a package.
std::optional<Millimetres> firstPage(std::string_view bytes) {
    std::size_t scan = 0;
    while (true) {
        // Each pass looks for the next "/MediaBox" from scan, and its '[' is the first one after
        // the name.
        const std::size_t mediaBox = findIn(bytes, "/MediaBox", scan, bytes.size());
        const std::size_t open = mediaBox == npos ? npos : bytes.find('[', mediaBox + 9);
        if (open == npos) return std::nullopt;
        double box[4] = {};
        std::size_t pos = open + 1;
        bool readable = true;
        for (double& coordinate : box) {
            const auto number = readNumber<double>(bytes, pos);
            if (!number) {
                readable = false;
                break;
            }
            coordinate = number->value;
            pos = number->end;
        }
        // When a coordinate cannot be read, the ']' is searched from just after '[' and the next
        // pass starts past it, which skips that box.
        const std::size_t close = bytes.find(']', readable ? pos : open + 1);
        if (close == npos) return std::nullopt;
        if (!readable) {
            scan = close + 1;
            continue;
        }
        // The page's attributes are bounded by the next "endobj" after the box; /Rotate and
        // /UserUnit are searched from this pass's start up to it.
        const std::size_t endobj = findIn(bytes, "endobj", close + 1, bytes.size());
        if (endobj == npos) return std::nullopt;
        long long rotation = 0;
        if (const std::size_t at = findIn(bytes, "/Rotate ", scan, endobj); at != npos) {
            const auto value = readNumber<long long>(bytes, at + 8);
            // A rotation that cannot be read counts as 0.
            rotation = value ? value->value : 0;
        }
        double unit = 1.0;
        if (const std::size_t at = findIn(bytes, "/UserUnit ", scan, endobj); at != npos) {
            const auto value = readNumber<double>(bytes, at + 10);
            // A missing, unreadable, zero or negative UserUnit stays 1.
            unit = value && value->value > 0.0 ? value->value : 1.0;
        }
        // fabs makes the corner order irrelevant: [0 0 595 842] and [595 842 0 0] measure the
        // same.
        const auto width = millimetres(std::fabs(box[2] - box[0]), unit);
        const auto height = millimetres(std::fabs(box[3] - box[1]), unit);
        // Rotations of 90, 270 or -90 swap the sides, while 0, 180 and 360 keep them. If either
        // side overflows int, the loop tries the next box.
        if (width && height) return rotation % 180 == 0 ? Millimetres{*width, *height} : Millimetres{*height, *width};
        scan = close + 1;
    }
}

}  // namespace

Measurement measurePdf(const std::filesystem::path& path) {
    const MappedFile file(path);
    if (!file.opened()) return {std::nullopt, "cannot be opened"};
    const std::string_view bytes = file.bytes();
    // An empty or unmapped view also fails here.
    if (bytes.substr(0, 4) != "%PDF") return {std::nullopt, "not a PDF file"};
    // A file of 1 KiB or less is searched whole.
    const std::size_t tail = bytes.size() > kEncryptWindow ? bytes.size() - kEncryptWindow : 0;
    if (findIn(bytes, "/Encrypt ", tail, bytes.size()) != npos) return {std::nullopt, "an encrypted PDF"};
    if (findIn(bytes, "/EmbeddedFiles ", 0, std::min(bytes.size(), kPackageWindow)) != npos) {
        return {std::nullopt, "a PDF package (embedded files)"};
    }
    auto page = firstPage(bytes);
    if (!page) return {std::nullopt, "no readable page box (/MediaBox)"};
    return {page, {}};
}

}  // namespace tarnwickd::drawing
