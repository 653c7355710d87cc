/*
 * Writes benchmark input files: a PDF with one large stream of noise, with its page objects placed
 * before or after it, and a small blank TIFF. `PdfWriter` records each object's byte offset as it
 * begins, so `Finish` can write the cross-reference table and trailer pointing at them.
 * `WriteLargePdf` writes the objects in the order the chosen `BoxPlace` needs, and `Finish` must
 * be the last call.
 */
#include "BenchInputs.h"

#include <tiffio.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace papersize_bench {

namespace {

// Incompressible bytes of a fast generator; they stand for compressed image data.
void WriteNoise(std::ofstream& out, std::uint64_t bytes) {
    // A fixed seed makes every generated file hold the same bytes.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::vector<char> block(1 << 20);
    while (bytes > 0) {
        // Each shift-and-xor step yields 8 bytes, written lowest byte first. The block is refilled
        // in full on each pass, even when only part of it is written.
        for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            for (int b = 0; b < 8; ++b) {
                block[i + static_cast<std::size_t>(b)] = static_cast<char>((state >> (8 * b)) & 0xFFU);
            }
        }
        // The last write may be a partial block. For example, 2.5 MiB is written as 1 MiB, 1 MiB,
        // then 0.5 MiB.
        const std::uint64_t n = std::min<std::uint64_t>(bytes, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        bytes -= n;
    }
}

class PdfWriter {
public:
    explicit PdfWriter(const std::filesystem::path& path) : m_out(path, std::ios::binary | std::ios::trunc) {
        if (!m_out) {
            throw std::runtime_error("cannot create " + path.string());
        }
        // The header is followed by a comment line of high bytes.
        Text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    void Object(int number, const std::string& body) {
        Begin(number);
        Text(body + "\nendobj\n");
    }

    void StreamObject(int number, std::uint64_t length) {
        Begin(number);
        // The Length is the exact count of noise bytes written between "stream" and "endstream".
        Text("<< /Length " + std::to_string(length) + " >>\nstream\n");
        WriteNoise(m_out, length);
        Text("\nendstream\nendobj\n");
    }

    void Finish(int root) {
        // The position is taken before the table is written, because startxref must point at the
        // "xref" keyword.
        const auto xref = static_cast<std::uint64_t>(m_out.tellp());
        // One more than the number of objects, because entry 0 is the free head of the table.
        Text("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n");
        for (std::uint64_t offset : m_offsets) {
            std::string entry = std::to_string(offset);
            // Offsets are zero-padded to 10 digits; for example, 1234 becomes "0000001234".
            Text(std::string(10 - entry.size(), '0') + entry + " 00000 n \n");
        }
        Text("trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        if (!m_out.flush()) {
            throw std::runtime_error("writing the PDF failed");
        }
    }

private:
    void Begin(int number) {
        // Objects may arrive out of order, such as object 4 before 1–3. The table grows to the
        // highest number seen, and an unwritten number keeps offset 0.
        if (m_offsets.size() < static_cast<std::size_t>(number)) {
            m_offsets.resize(static_cast<std::size_t>(number));
        }
        // Object numbers start at 1, so object n is stored at index n-1.
        m_offsets[static_cast<std::size_t>(number - 1)] = static_cast<std::uint64_t>(m_out.tellp());
        Text(std::to_string(number) + " 0 obj\n");
    }
    void Text(const std::string& text) { m_out.write(text.data(), static_cast<std::streamsize>(text.size())); }

    std::ofstream m_out;
    std::vector<std::uint64_t> m_offsets;
};

struct TiffCloser {
    // Used as the unique_ptr deleter, so the file is also closed when a write throws. TIFFClose
    // also writes out what is still pending.
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

void WriteLargePdf(const std::filesystem::path& path, std::uint64_t bytes, BoxPlace place) {
    PdfWriter pdf(path);
    const auto pageObjects = [&pdf] {
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        // The MediaBox is A4 in points.
        pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R >>");
    };
    // NearStart puts the page objects before the stream and NearEnd puts them after it; the stream
    // is always object 4.
    if (place == BoxPlace::NearStart) {
        pageObjects();
    }
    pdf.StreamObject(4, bytes);
    if (place == BoxPlace::NearEnd) {
        pageObjects();
    }
    pdf.Finish(1);
}

void WriteSmallTiff(const std::filesystem::path& path) {
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path.c_str(), "w"));
    if (!tiff) {
        throw std::runtime_error("cannot create " + path.string());
    }
    constexpr std::uint32_t kWidth = 1654;  // A4 at 200 dpi
    constexpr std::uint32_t kHeight = 2339;
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // All rows go into a single strip.
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, 200.0);
    TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, 200.0);
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // With min-is-white, zero bits are white, so every row is blank. At 1 bit per pixel, 1654
    // pixels need 207 bytes per row.
    std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize(tiff.get())), 0);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        if (TIFFWriteScanline(tiff.get(), row.data(), y, 0) < 0) {
            throw std::runtime_error("writing the TIFF failed");
        }
    }
}

}  // namespace papersize_bench
