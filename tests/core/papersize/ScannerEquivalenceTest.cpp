// The page box scanner runs its searches together for speed: one forward
// sweep per page finds the page box and the page keys, a vector filter on the
// keys' first two bytes in front, and a mapped file gives back the pages the
// sweep has passed. Whatever the schedule, it must find what the plain rule
// finds when each search runs on its own, one window after another. A
// reference scanner written that way is compared with it over the regression
// corpus and over generated files whose keys sit on the edges of the vector
// steps and release blocks, before and after the page box, twice, or not at
// all, in memory and as mapped files.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingFixtures.h"
#include "jobcore/CPdfFileSize.h"
#include "papersize/BadCharacterSearch.h"
#include "papersize/KeySweep.h"
#include "papersize/PdfNumberReader.h"
#include "papersize/PdfPageBoxScanner.h"
#include "twplatform/TemporaryFile.h"

namespace {

using papersize::PdfPageSize;
constexpr std::size_t npos = std::string_view::npos;

// The bad-character rule with one window, as plainly as it can be written.
std::size_t ReferenceFind(std::string_view text, std::string_view pattern, std::size_t from, std::size_t to) {
    const auto length = static_cast<std::ptrdiff_t>(pattern.size());
    to = std::min(to, text.size());
    std::array<std::ptrdiff_t, 256> lastOccurrence{};
    lastOccurrence.fill(-1);
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        lastOccurrence[static_cast<unsigned char>(pattern[static_cast<std::size_t>(i)])] = i;
    }
    for (std::size_t start = from; start + pattern.size() <= to;) {
        std::ptrdiff_t j = length - 1;
        while (j >= 0 && text[start + static_cast<std::size_t>(j)] == pattern[static_cast<std::size_t>(j)]) {
            --j;
        }
        if (j < 0) {
            return start;
        }
        const std::ptrdiff_t last = lastOccurrence[static_cast<unsigned char>(text[start + static_cast<std::size_t>(j)])];
        const std::ptrdiff_t distance = last < 0 ? length : length - 1 - last;
        const std::ptrdiff_t shift = distance - (length - 1) + j;
        start += shift < 1 ? 2 : static_cast<std::size_t>(shift);
    }
    return npos;
}

std::optional<int> ReferenceMillimetres(double points, double unit) {
    const double millimetres = std::trunc(points * unit * 0.35277777777777775 + 0.5);
    if (!(millimetres <= static_cast<double>(std::numeric_limits<int>::max()))) {
        return std::nullopt;
    }
    return static_cast<int>(millimetres);
}

// The page loop with every search run on its own over its whole range.
int ReferenceScan(std::string_view bytes, int mode, int maxPages, std::vector<PdfPageSize>& pages) {
    pages.clear();
    if (bytes.substr(0, 4) != "%PDF") {
        return CPdfFileSize::PDF_ERR_NOT_PDF;
    }
    if (ReferenceFind(bytes, "/Encrypt ", bytes.size() > 1024 ? bytes.size() - 1024 : 0, bytes.size()) != npos) {
        return CPdfFileSize::PDF_ERR_ENCRYPTED;
    }
    if (ReferenceFind(bytes, "/EmbeddedFiles ", 0, 10240) != npos) {
        return CPdfFileSize::PDF_ERR_PACKAGE;
    }
    std::size_t scan = 0;
    while (true) {
        const std::size_t mediaBox = ReferenceFind(bytes, "/MediaBox", scan, bytes.size());
        const std::size_t open = mediaBox == npos ? npos : bytes.find('[', mediaBox + 9);
        if (open == npos) {
            break;
        }
        std::array<double, 4> box{};
        std::size_t pos = open + 1;
        bool readable = true;
        for (double& coordinate : box) {
            const auto number = papersize::ReadPdfNumber(bytes, pos);
            if (!number) {
                readable = false;
                break;
            }
            coordinate = number->value;
            pos = number->end;
        }
        const std::size_t close = bytes.find(']', readable ? pos : open + 1);
        if (close == npos) {
            break;
        }
        if (!readable) {
            scan = close + 1;
            continue;
        }
        const std::size_t endobj = ReferenceFind(bytes, "endobj", close + 1, bytes.size());
        if (endobj == npos) {
            break;
        }
        long long rotation = 0;
        if (const std::size_t at = ReferenceFind(bytes, "/Rotate ", scan, endobj); at != npos) {
            const auto value = papersize::ReadPdfInteger(bytes, at + 8);
            rotation = value ? value->value : 0;
        }
        double unit = 1.0;
        if (const std::size_t at = ReferenceFind(bytes, "/UserUnit ", scan, endobj); at != npos) {
            const auto value = papersize::ReadPdfNumber(bytes, at + 10);
            unit = value && value->value > 0.0 ? value->value : 1.0;
        }
        if (pages.size() >= static_cast<std::size_t>(maxPages)) {
            break;
        }
        const std::optional<int> width = ReferenceMillimetres(std::fabs(box[2] - box[0]), unit);
        const std::optional<int> height = ReferenceMillimetres(std::fabs(box[3] - box[1]), unit);
        if (!width || !height) {
            scan = close + 1;
            continue;
        }
        pages.push_back(rotation % 180 == 0 ? PdfPageSize{*width, *height} : PdfPageSize{*height, *width});
        if (mode == papersize::kScanFirstPage) {
            break;
        }
        scan = endobj + 6;
    }
    return pages.empty() ? CPdfFileSize::PDF_ERR_NO_PAGE : static_cast<int>(pages.size());
}

std::string Describe(int code, const std::vector<PdfPageSize>& pages) {
    std::ostringstream out;
    out << code;
    for (const PdfPageSize& page : pages) {
        out << ' ' << page.widthMm << 'x' << page.heightMm;
    }
    return out.str();
}

// Both scanners in both modes; true when the file gave at least one page, so
// that callers can check their inputs are not all failures.
bool ExpectSameAsReference(std::string_view bytes, const std::string& label) {
    bool gavePage = false;
    for (const auto& [mode, maxPages] : {std::pair{papersize::kScanFirstPage, 1}, std::pair{papersize::kScanEveryPage, 8},
                                         std::pair{papersize::kScanEveryPage, 2}}) {
        std::vector<PdfPageSize> scanned;
        std::vector<PdfPageSize> expected;
        const int code = papersize::ScanPdfPageBoxes(bytes, mode, maxPages, scanned);
        const int expectedCode = ReferenceScan(bytes, mode, maxPages, expected);
        EXPECT_EQ(Describe(code, scanned), Describe(expectedCode, expected))
            << label << ", mode " << mode << ", limit " << maxPages;
        gavePage = gavePage || code > 0;
    }
    return gavePage;
}

TEST(ScannerEquivalence, RegressionCorpus) {
    for (const auto& entry : std::filesystem::directory_iterator(PAPERSIZE_CORPUS_DIR)) {
        if (entry.path().extension() != ".pdf") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSameAsReference(bytes, entry.path().filename().string());
    }
}

// Positions where the sweeps change step: the ends of the blocks after which
// they give bytes back, and a few vector steps into the file.
std::vector<std::size_t> Edges(std::size_t fileSize) {
    std::vector<std::size_t> edges = {32, 64, 4096};
    for (std::size_t block = papersize::KeySweep::kReleaseBlockBytes; block < fileSize;
         block += papersize::KeySweep::kReleaseBlockBytes) {
        edges.push_back(block);
    }
    return edges;
}

class GeneratedPdf {
public:
    GeneratedPdf(std::size_t size, std::uint32_t seed, std::string_view alphabet) : m_random(seed) {
        m_bytes.resize(size);
        std::uniform_int_distribution<int> pick(0, alphabet.empty() ? 255 : static_cast<int>(alphabet.size()) - 1);
        for (char& c : m_bytes) {
            const int k = pick(m_random);
            c = alphabet.empty() ? static_cast<char>(k) : alphabet[static_cast<std::size_t>(k)];
        }
        Put(0, "%PDF-1.4\n");
    }

    void Put(std::size_t at, std::string_view text) {
        if (at + text.size() <= m_bytes.size()) {
            m_bytes.replace(at, text.size(), text);
        }
    }

    // A position near `edge`: on either side, or straddling it.
    std::size_t Near(std::size_t edge, std::size_t length) {
        const std::array<std::ptrdiff_t, 6> offsets{
            -static_cast<std::ptrdiff_t>(length), -static_cast<std::ptrdiff_t>(length) + 1, -1, 0, 1, 13};
        const std::ptrdiff_t offset = offsets[std::uniform_int_distribution<std::size_t>(0, offsets.size() - 1)(m_random)];
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(16, static_cast<std::ptrdiff_t>(edge) + offset));
    }

    std::size_t Anywhere() { return std::uniform_int_distribution<std::size_t>(16, m_bytes.size() - 64)(m_random); }
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_random) < percent; }

    const std::string& bytes() const { return m_bytes; }

private:
    std::mt19937 m_random;
    std::string m_bytes;
};

struct FillerCase {
    const char* name;
    std::size_t size;
    std::string_view alphabet;  // empty: every byte value
    int files;
};

// Keys on block edges, before and after the page box and its endobj, twice or
// missing, unreadable boxes in front, several pages: the scanner must agree
// with the reference on every file.
TEST(ScannerEquivalence, GeneratedFilesWithKeysOnBlockEdges) {
    using namespace std::string_view_literals;
    const std::vector<FillerCase> fillers = {
        {"binary stream", 2 * papersize::KeySweep::kReleaseBlockBytes + 4321, ""sv, 12},
        {"short binary stream", std::size_t{200} << 10, ""sv, 40},
        // Few distinct bytes, so that windows often match in part and the
        // rule's shortest moves occur.
        {"near misses", std::size_t{300} << 10, "/MediaBoxRtUsnej 0\n"sv, 25},
    };
    const std::vector<std::string_view> rotations = {"/Rotate 90 "sv, "/Rotate 180 "sv, "/Rotate -90 "sv};
    const std::vector<std::string_view> units = {"/UserUnit 2 "sv, "/UserUnit 0.5 "sv};
    int filesWithPages = 0;
    int fileCount = 0;
    for (const FillerCase& filler : fillers) {
        const std::vector<std::size_t> edges = Edges(filler.size);
        for (int n = 0; n < filler.files; ++n) {
            GeneratedPdf pdf(filler.size, static_cast<std::uint32_t>(1000 * fileCount + 17), filler.alphabet);
            const auto somewhere = [&](std::size_t length) {
                return !edges.empty() && pdf.Chance(70) ? pdf.Near(edges[static_cast<std::size_t>(n) % edges.size()] +
                                                                       (pdf.Chance(50) ? 0 : length),
                                                                   length)
                                                        : pdf.Anywhere();
            };
            for (int key = 0; key < 3; ++key) {
                if (pdf.Chance(50)) {
                    pdf.Put(somewhere(12), rotations[static_cast<std::size_t>(key) % rotations.size()]);
                }
                if (pdf.Chance(50)) {
                    pdf.Put(somewhere(14), units[static_cast<std::size_t>(key) % units.size()]);
                }
            }
            if (pdf.Chance(30)) {
                pdf.Put(somewhere(20), "/MediaBox [0 0 x 1]");
            }
            const int pages = pdf.Chance(30) ? 3 : 1;
            for (int page = 0; page < pages; ++page) {
                pdf.Put(page == 0 ? somewhere(9) : pdf.Anywhere(),
                        pdf.Chance(80) ? "/MediaBox [0 0 595 842] /Rotate 270 >> endobj"sv
                                       : "/MediaBox [0 0 842 1191] >>\nendobj"sv);
            }
            filesWithPages += ExpectSameAsReference(pdf.bytes(), std::string(filler.name) + " #" + std::to_string(n));
            ++fileCount;
        }
    }
    EXPECT_GT(filesWithPages, fileCount / 2) << "the generated files should mostly hold a readable page";
}

// A mapped file gives back the pages the sweep has passed; a page key far
// behind the page box is then read again from the page cache. The results must
// not change.
TEST(ScannerEquivalence, MappedFilesThatGiveBackPagesAsTheyGo) {
    constexpr std::size_t kBlock = papersize::KeySweep::kReleaseBlockBytes;
    const auto folder = twplatform::TemporaryFolder::create("papersize-equivalence-");
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        GeneratedPdf pdf(2 * kBlock + kBlock / 2, seed, "");
        pdf.Put(100 + seed, "/Rotate 90 ");
        pdf.Put(kBlock + seed * 1000, "/UserUnit 2 ");
        pdf.Put(2 * kBlock + seed * 7, "/MediaBox [0 0 595 842] >> endobj");
        pdf.Put(2 * kBlock + kBlock / 4, "/MediaBox [0 0 842 1191] /Rotate 0 >> endobj");
        const std::string path = (folder.path() / ("drawing-" + std::to_string(seed) + ".pdf")).string();
        papersize_test::WriteBytes(path, pdf.bytes());
        for (const auto& [mode, maxPages] : {std::pair{papersize::kScanFirstPage, 1}, std::pair{papersize::kScanEveryPage, 8}}) {
            std::vector<PdfPageSize> scanned;
            std::vector<PdfPageSize> expected;
            const int code = papersize::ScanPdfFile(path, mode, maxPages, scanned);
            const int expectedCode = ReferenceScan(pdf.bytes(), mode, maxPages, expected);
            EXPECT_EQ(Describe(code, scanned), Describe(expectedCode, expected)) << path << ", mode " << mode;
            EXPECT_GT(code, 0) << path;
        }
    }
}

}  // namespace
