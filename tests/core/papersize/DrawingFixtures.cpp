/*
 * Writes test drawings for the paper-size readers. libtiff builds TIFFs with chosen sizes and
 * optional resolution tags. RawTiffBytes assembles a little-endian TIFF by hand, with its
 * resolution rationals set directly. Two builders make minimal PDFs: a plain one-page file, and
 * one whose objects sit in a hex-encoded object stream indexed by a cross-reference stream. The
 * byte builders return strings for WriteBytes to put on disk, while WriteTiff writes straight to a
 * path.
 */
#include "DrawingFixtures.h"

#include <tiffio.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace papersize_test {

namespace {

// Deleter for unique_ptr, so the TIFF is closed also when WriteImage throws.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void WriteImage(TIFF* tiff, const TiffImage& image) {
    // Every page is 1-bit, white-is-zero, deflate compressed and split into strips of 256 rows;
    // only size and resolution vary per image.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 256);
    // An absent resolution field leaves its tag out of the directory.
    if (image.xResolution) {
        // libtiff reads the resolution through varargs as a double, hence the cast.
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(*image.xResolution));
    }
    if (image.yResolution) {
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(*image.yResolution));
    }
    if (image.resolutionUnit) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, *image.resolutionUnit);
    }
    // One zero-filled row of the scanline size libtiff derives from the fields above, so those
    // fields must be set first. Under white-is-zero, the zeros are white.
    const std::vector<unsigned char> blankRow(static_cast<std::size_t>(TIFFScanlineSize(tiff)), 0);
    for (std::uint32_t row = 0; row < image.height; ++row) {
        if (TIFFWriteScanline(tiff, const_cast<unsigned char*>(blankRow.data()), row, 0) < 0) {
            throw std::runtime_error("TIFFWriteScanline failed");
        }
    }
    // Writing the directory ends the page, so the next image in WriteTiff starts a new one.
    if (TIFFWriteDirectory(tiff) != 1) {
        throw std::runtime_error("TIFFWriteDirectory failed");
    }
}

// Writes the low bytes of value, most significant first; for example 0x0102 with 2 bytes gives 01
// 02.
void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

// Two uppercase hex digits per byte, then the '>' that ends ASCIIHexDecode data; for example "A\n"
// becomes 410A>.
std::string HexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        hex.push_back(kDigits[(static_cast<unsigned char>(c) >> 4) & 0xFU]);
        hex.push_back(kDigits[static_cast<unsigned char>(c) & 0xFU]);
    }
    return hex + ">";
}

// Writes the low bytes, least significant first; for example 146 with 2 bytes gives 92 00.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

}  // namespace

void WriteTiff(const std::filesystem::path& path, const std::vector<TiffImage>& images) {
    // The file is closed on every exit from this function, including a throw from WriteImage.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path.c_str(), "w"));
    if (!tiff) {
        throw std::runtime_error("cannot create " + path.string());
    }
    for (const TiffImage& image : images) {
        WriteImage(tiff.get(), image);
    }
}

// Returns a one-directory little-endian TIFF whose width, height and resolution rationals come
// straight from entries, with no check on their values.
std::string RawTiffBytes(const RawTiffEntries& entries) {
    constexpr std::uint16_t kShort = 3;
    constexpr std::uint16_t kLong = 4;
    constexpr std::uint16_t kRational = 5;
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t value;
    };
    constexpr std::uint32_t kEntryCount = 11;
    constexpr std::uint32_t kDirectoryOffset = 8;
    // 8 header bytes, a 2-byte count, 12 bytes per entry and a 4-byte next-directory offset: 8 + 2
    // + 132 + 4 = 146, where the resolution numbers start.
    constexpr std::uint32_t kDataOffset = kDirectoryOffset + 2 + kEntryCount * 12 + 4;
    // Every value fits the 4-byte field of its entry. The two rationals point to 146 and 154, and
    // the entry at kDataOffset + 16 = 162 points past the four 4-byte numbers to the final byte.
    const Entry directory[kEntryCount] = {
        {256, kLong, entries.width},      {257, kLong, entries.height},
        {258, kShort, 1},                 {259, kShort, 1},
        {262, kShort, 0},                 {273, kLong, kDataOffset + 16},
        {277, kShort, 1},                 {278, kLong, entries.height},
        {279, kLong, 1},                  {282, kRational, kDataOffset},
        {283, kRational, kDataOffset + 8},
    };
    // Little-endian TIFF header, followed by the first directory's offset, 8.
    std::string out = "II*";
    out.push_back('\0');
    PutLittleEndian(out, kDirectoryOffset, 4);
    PutLittleEndian(out, kEntryCount, 2);
    for (const Entry& entry : directory) {
        PutLittleEndian(out, entry.tag, 2);
        PutLittleEndian(out, entry.type, 2);
        // Each entry has a count of 1; a SHORT value written as 4 little-endian bytes lands in the
        // field's first two bytes.
        PutLittleEndian(out, 1, 4);
        PutLittleEndian(out, entry.value, 4);
    }
    PutLittleEndian(out, 0, 4);  // no next directory
    // Written in the order the directory's offsets expect: x at 146 and y at 154.
    PutLittleEndian(out, entries.xResolutionNumerator, 4);
    PutLittleEndian(out, entries.xResolutionDenominator, 4);
    PutLittleEndian(out, entries.yResolutionNumerator, 4);
    PutLittleEndian(out, entries.yResolutionDenominator, 4);
    out.push_back('\0');  // the one strip
    return out;
}

// A single page with no cross-reference section; box goes inside the MediaBox brackets and
// pageExtra into the page dictionary.
std::string OnePagePdf(std::string_view box, std::string_view pageExtra) {
    std::string pdf = "%PDF-1.4\n";
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    pdf += "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    pdf += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [";
    pdf += box;
    pdf += "] ";
    pdf += pageExtra;
    pdf += ">>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    return pdf;
}

std::string ObjectStreamPdf(const std::vector<std::string>& pages, std::string_view pagesExtra,
                            std::string_view catalogExtra) {
    // Objects 1 (catalog), 2 (page tree) and 3... (pages) live in the object
    // stream that follows them; the cross-reference stream comes last.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + std::string(catalogExtra) + " >>"};
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Pages are numbered from 3, since the catalog is 1 and the page tree 2.
        kids += std::to_string(3 + i) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
    }
    // The page tree is built after the pages so Kids and Count are known; inserting at index 1
    // makes it object 2.
    objects.insert(objects.begin() + 1, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                            std::to_string(pages.size()) + " " + std::string(pagesExtra) + " >>");
    std::string header;
    std::string body;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The stream header pairs each object number with its offset in body. With an empty
        // catalogExtra the catalog is 34 characters plus a newline, so the header starts "1 0 2 35
        // ".
        header += std::to_string(i + 1) + " " + std::to_string(body.size()) + " ";
        body += objects[i] + "\n";
    }
    // The object stream is numbered after the last object and the xref stream after it, matching
    // the entries written below.
    const std::uint32_t streamNumber = static_cast<std::uint32_t>(objects.size()) + 1;
    const std::uint32_t xrefNumber = streamNumber + 1;
    // /First is the unencoded header length, where the body starts in the decoded data; /Length is
    // the hex text's length.
    const std::string encoded = HexOf(header + body);

    std::string pdf = "%PDF-1.5\n";
    // The byte offset is taken before the object is appended; the type-1 entry for the stream uses
    // it.
    const auto streamOffset = static_cast<std::uint32_t>(pdf.size());
    pdf += std::to_string(streamNumber) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(objects.size()) +
           " /First " + std::to_string(header.size()) + " /Filter /ASCIIHexDecode /Length " +
           std::to_string(encoded.size()) + " >>\nstream\n" + encoded + "\nendstream\nendobj\n";
    const auto xrefOffset = static_cast<std::uint32_t>(pdf.size());

    std::string entries;  // type (1 byte), field 2 (4 bytes), field 3 (2 bytes)
    const auto entry = [&entries](int type, std::uint32_t second, std::uint32_t third) {
        PutBigEndian(entries, static_cast<std::uint32_t>(type), 1);
        PutBigEndian(entries, second, 4);
        PutBigEndian(entries, third, 2);
    };
    // Object 0 is the head of the free list, with generation 0xFFFF.
    entry(0, 0, 0xFFFF);
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        // Type 2: the object sits in object stream streamNumber at index i.
        entry(2, streamNumber, i);
    }
    // Type 1: the object stream and the xref stream themselves lie at plain byte offsets.
    entry(1, streamOffset, 0);
    entry(1, xrefOffset, 0);
    // /Size is the highest object number plus one, /W [1 4 2] matches the entry layout, and
    // startxref points at the xref stream object.
    pdf += std::to_string(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(xrefNumber + 1) +
           " /W [1 4 2] /Root 1 0 R /Length " + std::to_string(entries.size()) + " >>\nstream\n" + entries +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
    return pdf;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    // Opened in truncate mode, so an existing file is overwritten.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream bad, so it fails here as well.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace papersize_test
