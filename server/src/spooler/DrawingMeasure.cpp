/*
 * Measures a drawing's page size in whole millimetres, reading TIFF through libtiff and PDF
 * through qpdf. measureDrawing picks the reader from the file's first bytes, not its name. Any
 * other format, a file that cannot be read, or a reader failure gives no result rather than an
 * error.
 */
#include "spooler/DrawingMeasure.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <tiffio.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace tarnwickd::spooler {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerPoint = kMillimetresPerInch / 72.0;
constexpr float kDefaultDotsPerInch = 400.0F;

enum class Format { Tiff, Pdf, Other };

Format formatOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[5] = {};
    in.read(magic, sizeof magic);
    // gcount limits the check to the bytes actually read, so a file shorter than five bytes is
    // still compared and an empty one is Other.
    const std::string_view head(magic, static_cast<std::size_t>(in.gcount()));
    if (head.starts_with("II*") || head.starts_with("MM\0*")) return Format::Tiff;
    if (head.starts_with("%PDF-")) return Format::Pdf;
    return Format::Other;
}

// Rounds half up for the non-negative sizes measured here: 209.5 becomes 210.
int millimetres(double value) { return static_cast<int>(value + 0.5); }

std::optional<DrawingDimensions> measureTiff(const std::filesystem::path& file) {
    // libtiff's handlers print to standard error; a server reports through its own log.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(file.c_str(), "r"), TIFFClose);
    if (!tiff) return std::nullopt;
    uint32_t width = 0;
    uint32_t length = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &length) != 1) {
        return std::nullopt;
    }
    // A missing or non-positive resolution counts as 400 dpi: 4678 pixels give 4678 / 400 × 25.4 =
    // 297.05, so 297 mm.
    float xResolution = kDefaultDotsPerInch;
    float yResolution = kDefaultDotsPerInch;
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xResolution) != 1 || xResolution <= 0) {
        xResolution = kDefaultDotsPerInch;
    }
    if (TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &yResolution) != 1 || yResolution <= 0) {
        yResolution = kDefaultDotsPerInch;
    }
    // The unit stays inch when the tag is absent; any unit but centimetre is read as inch.
    TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    const double perUnit = unit == RESUNIT_CENTIMETER ? 10.0 : kMillimetresPerInch;
    return DrawingDimensions{millimetres(width / xResolution * perUnit), millimetres(length / yResolution * perUnit)};
}

std::optional<DrawingDimensions> measurePdf(const std::filesystem::path& file) {
    try {
        QPDF pdf;
        // Warnings are silenced; real errors still throw and end in the catch below.
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str());
        auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty()) return std::nullopt;
        // Only the first page is measured.
        QPDFObjectHandle box = pages.front().getMediaBox();
        if (!box.isRectangle()) return std::nullopt;
        const QPDFObjectHandle::Rectangle rectangle = box.getArrayAsRectangle();
        // Points to millimetres: a width of 595.28 pt gives 210 mm.
        double width = std::fabs(rectangle.urx - rectangle.llx) * kMillimetresPerPoint;
        double height = std::fabs(rectangle.ury - rectangle.lly) * kMillimetresPerPoint;
        QPDFObjectHandle rotate = pages.front().getAttribute("/Rotate", false);
        // The rotation is brought into 0 to 3 quarter turns: -90 gives 3 and 270 gives 3, both
        // odd, so width and height swap; 180 gives 2 and keeps them. A non-integer /Rotate counts
        // as 0.
        const long long quarterTurns = rotate.isInteger() ? ((rotate.getIntValue() / 90) % 4 + 4) % 4 : 0;
        if (quarterTurns % 2 == 1) std::swap(width, height);
        return DrawingDimensions{millimetres(width), millimetres(height)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<DrawingDimensions> measureDrawing(const std::filesystem::path& file) {
    switch (formatOf(file)) {
        case Format::Tiff:
            return measureTiff(file);
        case Format::Pdf:
            return measurePdf(file);
        case Format::Other:
            break;
    }
    return std::nullopt;
}

}  // namespace tarnwickd::spooler
