#include "papersize/PdfPageBoxScanner.h"

#include <optional>

#include "jobcore/CPdfFileSize.h"
#include "papersize/KeySweep.h"
#include "papersize/MappedFile.h"
#include "papersize/PdfNumberReader.h"
#include "papersize/PdfScanPatterns.h"

namespace papersize {

namespace {

constexpr std::size_t kEncryptWindow = 1024;       // searched at the end of the file
constexpr std::size_t kEmbeddedFilesWindow = 10240;  // searched at its start
constexpr std::string_view kPdfSignature = "%PDF";
constexpr std::size_t npos = std::string_view::npos;

struct PageBox {
    PdfBox box;
    std::size_t end = 0;  // position after the fourth number
};

std::optional<PageBox> ReadPageBox(std::string_view bytes, std::size_t pos) {
    PageBox box;
    for (double* coordinate : {&box.box.x1, &box.box.y1, &box.box.x2, &box.box.y2}) {
        const std::optional<ReadValue<double>> number = ReadPdfNumber(bytes, pos);
        if (!number) {
            return std::nullopt;
        }
        *coordinate = number->value;
        pos = number->end;
    }
    box.end = pos;
    return box;
}

// The searches of one page, from the scan position to the page's "endobj",
// in one forward pass:
//   1. the page box sweep: from the scan position to the first "/MediaBox",
//      noting the first "/Rotate " and "/UserUnit " on the way;
//   2. (the caller reads the box between "[" and "]")
//   3. the page end sweep: on from the character after "/MediaBox" to the
//      first "endobj" after the box's "]", still noting the page keys where
//      none was found yet.
// Each key is thus found where its own search over [scan position, "endobj")
// would find it first, yet every byte of the page is read once.
class PageSearches {
    // Each sweep lists its own key first, then the two page keys.
    enum : std::size_t { kOwnKey, kRotate, kUserUnit };

public:
    PageSearches(std::string_view bytes, std::size_t scan, const ReleaseBefore& release)
        : m_bytes(bytes), m_scan(scan), m_release(release) {}

    std::size_t FindMediaBox() {
        KeySweep sweep(m_bytes, {&Patterns().mediaBox, &Patterns().rotate, &Patterns().userUnit}, m_release);
        for (std::size_t from = m_scan;;) {
            const std::optional<KeySweep::Match> match = sweep.Next(from);
            if (!match) {
                return npos;
            }
            if (match->key == kOwnKey) {
                m_mediaBox = match->position;
                return m_mediaBox;
            }
            NotePageKey_(*match);
            from = match->position + 1;
        }
    }

    // The first "endobj" that starts after `close`; npos when there is none.
    std::size_t FindPageEnd(std::size_t close) {
        KeySweep sweep(m_bytes, {&Patterns().endobj, &Patterns().rotate, &Patterns().userUnit}, m_release);
        for (std::size_t from = m_mediaBox + 1;;) {
            const std::optional<KeySweep::Match> match = sweep.Next(from);
            if (!match) {
                return npos;
            }
            if (match->key != kOwnKey) {
                NotePageKey_(*match);
            } else if (match->position > close) {
                m_endobj = match->position;
                return m_endobj;
            }
            from = match->position + 1;
        }
    }

    // The rotation in degrees after the first "/Rotate " wholly before the
    // page's "endobj"; 0 when absent or unreadable.
    long long ReadRotation() const {
        if (!Fits_(m_rotate, Patterns().rotate)) {
            return 0;
        }
        const std::optional<ReadValue<long long>> rotation = ReadPdfInteger(m_bytes, m_rotate + Patterns().rotate.size());
        return rotation ? rotation->value : 0;
    }

    // The unit scale after the first "/UserUnit " wholly before the page's
    // "endobj"; 1.0 when absent, unreadable or not positive.
    double ReadUserUnit() const {
        if (!Fits_(m_userUnit, Patterns().userUnit)) {
            return 1.0;
        }
        const std::optional<ReadValue<double>> unit = ReadPdfNumber(m_bytes, m_userUnit + Patterns().userUnit.size());
        return unit && unit->value > 0.0 ? unit->value : 1.0;
    }

private:
    static const PdfScanPatterns& Patterns() { return PdfScanPatterns::Get(); }
    // Keeps the first match of each page key.
    void NotePageKey_(const KeySweep::Match& match) {
        std::size_t& first = match.key == kRotate ? m_rotate : m_userUnit;
        if (first == npos) {
            first = match.position;
        }
    }
    // A later match cannot lie wholly before "endobj" when the first does not.
    bool Fits_(std::size_t found, const BadCharacterSearch& key) const {
        return found != npos && found + key.size() <= m_endobj;
    }

    std::string_view m_bytes;
    std::size_t m_scan;
    const ReleaseBefore& m_release;
    std::size_t m_mediaBox = npos;
    std::size_t m_endobj = npos;
    std::size_t m_rotate = npos;
    std::size_t m_userUnit = npos;
};

bool ValidScanArguments(int mode, int maxPages) {
    return (mode == kScanFirstPage || mode == kScanEveryPage) && maxPages >= 1;
}

}  // namespace

int ScanPdfPageBoxes(std::string_view bytes, int mode, int maxPages, std::vector<PdfPageSize>& pages,
                     const ReleaseBefore& release) {
    if (!ValidScanArguments(mode, maxPages)) {
        return CPdfFileSize::PDF_ERR_PARAMETER;
    }
    pages.clear();
    if (bytes.substr(0, kPdfSignature.size()) != kPdfSignature) {
        return CPdfFileSize::PDF_ERR_NOT_PDF;
    }
    const PdfScanPatterns& patterns = PdfScanPatterns::Get();
    const std::size_t tail = bytes.size() > kEncryptWindow ? bytes.size() - kEncryptWindow : 0;
    if (patterns.encrypt.Find(bytes, tail) != npos) {
        return CPdfFileSize::PDF_ERR_ENCRYPTED;
    }
    if (patterns.embeddedFiles.Find(bytes, 0, kEmbeddedFilesWindow) != npos) {
        return CPdfFileSize::PDF_ERR_PACKAGE;
    }

    std::size_t scan = 0;
    while (true) {
        PageSearches page(bytes, scan, release);
        const std::size_t mediaBox = page.FindMediaBox();
        const std::size_t open = mediaBox == npos ? npos : bytes.find('[', mediaBox + patterns.mediaBox.size());
        if (open == npos) {
            break;
        }
        const std::optional<PageBox> box = ReadPageBox(bytes, open + 1);
        const std::size_t close = bytes.find(']', box ? box->end : open + 1);
        if (close == npos) {
            break;
        }
        if (!box) {
            scan = close + 1;
            continue;
        }
        const std::size_t endobj = page.FindPageEnd(close);
        if (endobj == npos) {
            break;
        }
        const long long rotation = page.ReadRotation();
        const double unit = page.ReadUserUnit();
        if (pages.size() >= static_cast<std::size_t>(maxPages)) {
            break;
        }
        const std::optional<PdfPageSize> size = PageSizeOf(box->box, unit, rotation);
        if (!size) {
            scan = close + 1;  // absurd numbers give no page rather than a wrong size
            continue;
        }
        pages.push_back(*size);
        if (mode == kScanFirstPage) {
            break;
        }
        scan = endobj + patterns.endobj.size();
    }
    return pages.empty() ? CPdfFileSize::PDF_ERR_NO_PAGE : static_cast<int>(pages.size());
}

int ScanPdfFile(const std::string& path, int mode, int maxPages, std::vector<PdfPageSize>& pages) {
    if (path.empty() || !ValidScanArguments(mode, maxPages)) {
        return CPdfFileSize::PDF_ERR_PARAMETER;
    }
    MappedFile file(path);
    switch (file.status()) {
    case MappedFile::Status::OpenFailed:
        return CPdfFileSize::PDF_ERR_OPEN;
    case MappedFile::Status::MapFailed:
        return CPdfFileSize::PDF_ERR_MAP;
    case MappedFile::Status::Mapped:
        break;
    }
    return ScanPdfPageBoxes(file.bytes(), mode, maxPages, pages,
                            [&file](std::size_t position) { file.ReleaseBefore(position); });
}

}  // namespace papersize
