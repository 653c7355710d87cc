/*
 * Generates the demo drawings on disk. A fixed list describes four drawings, and writeDemoDrawing
 * renders each one as either a one-bit TIFF through libtiff or a one-page PDF built by hand,
 * choosing the extension from its kind. Both renderers draw only a frame on a blank page sized
 * from the drawing's millimetres. Each throws std::runtime_error when its file cannot be written.
 */
#include "setup/DemoDrawings.h"

#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace tarnwickd::setup {

namespace fs = std::filesystem;

namespace {

// 72 points per inch divided by 25.4 mm per inch; for example 210 mm becomes 595.28 pt.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// At 10 pixels per centimetre one pixel is one millimetre, so the size in millimetres is also the
// pixel count.
constexpr float kPixelsPerCentimetre = 10.0F;  // one pixel per millimetre

// As the unique_ptr deleter, TIFFClose also runs when a write failure throws.
struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// White page, black frame 3 pixels wide; 1 is black (min-is-white).
void writeTiff(const fs::path& path, drawing::Millimetres size) {
    const std::unique_ptr<TIFF, TiffClose> tiff(TIFFOpen(path.c_str(), "w"));
    if (!tiff) throw std::runtime_error("cannot write " + path.string());
    // The cast drops any fractional millimetre.
    const auto width = static_cast<std::uint32_t>(size.width);
    const auto height = static_cast<std::uint32_t>(size.height);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, kPixelsPerCentimetre);
    TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, kPixelsPerCentimetre);
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    // The whole image is written as one strip.
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, height);
    // Rows are whole bytes: a width of 297 needs (297+7)/8 = 38 bytes, with 7 unused bits in the
    // last byte.
    const std::size_t rowBytes = (width + 7) / 8;
    std::vector<unsigned char> row(rowBytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        // For a height of 420 the frame rows are 0 to 2 and 417 to 419, since 417+3 >= 420.
        const bool edgeRow = y < 3 || y + 3 >= height;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Bits are filled most significant first: x = 10 lands in byte 1 with mask 0x80 >> 2 =
            // 0x20.
            if (edgeRow || x < 3 || x + 3 >= width) row[x / 8] |= static_cast<unsigned char>(0x80U >> (x % 8));
        }
        if (TIFFWriteScanline(tiff.get(), row.data(), y, 0) < 0) throw std::runtime_error("cannot write " + path.string());
    }
}

// One page with a frame; the cross-reference table is written so viewers need not repair it.
void writePdf(const fs::path& path, drawing::Millimetres size) {
    char box[64];
    // For a 210 × 297 mm page, box becomes "595.28 841.89".
    std::snprintf(box, sizeof box, "%.2f %.2f", size.width * kPointsPerMillimetre, size.height * kPointsPerMillimetre);
    char frame[96];
    // The frame is a 4-point stroked rectangle starting at (10,10) and inset 10 points from each
    // edge, hence the size minus 20.
    std::snprintf(frame, sizeof frame, "4 w 10 10 %.2f %.2f re S\n", size.width * kPointsPerMillimetre - 20,
                  size.height * kPointsPerMillimetre - 20);
    const std::string content = frame;
    // Object numbers are each index plus 1 (catalog 1, pages 2, page 3, content 4), and the
    // references inside the objects depend on this order.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ") + box + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string bytes = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before "N 0 obj" is appended, because the cross-reference table must
        // point at the start of each object.
        offsets.push_back(bytes.size());
        bytes += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = bytes.size();
    // Entry 0 is the free-list head, so the table covers objects.size() + 1 = 5 entries.
    bytes += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        // Each entry is exactly 20 bytes: 10 offset digits, a space, 5 generation digits, a space,
        // 'n', a space and a newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        bytes += line;
    }
    bytes += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The static list is built on the first call, and the returned reference stays valid for the life
// of the program.
const std::vector<DemoDrawing>& demoDrawings() {
    using drawing::DrawingKind;
    static const std::vector<DemoDrawing> drawings = {
        {"A-001", "ブラケット", DrawingKind::Tiff, {297, 420}, "設計図面", "2024/04/01", "承認済"},
        {"A-002", "フレーム組立", DrawingKind::Pdf, {841, 594}, "設計図面", "2024/05/15", "承認済"},
        {"A-003", "カバー", DrawingKind::Pdf, {210, 297}, "設計図面", "2024/06/20", "作成中"},
        {"B-101", "治具ベース", DrawingKind::Tiff, {594, 420}, "製造図面", "2024/07/01", "承認済"},
    };
    return drawings;
}

fs::path writeDemoDrawing(const fs::path& folder, const DemoDrawing& drawing) {
    // The target folder is created first. An existing file with the same name is overwritten by
    // both renderers.
    fs::create_directories(folder);
    const bool tiff = drawing.kind == drawing::DrawingKind::Tiff;
    fs::path path = folder / (drawing.documentNo + (tiff ? ".tif" : ".pdf"));
    if (tiff) {
        writeTiff(path, drawing.size);
    } else {
        writePdf(path, drawing.size);
    }
    return path;
}

}  // namespace tarnwickd::setup
