#pragma once
// Drawing files written by the tests: TIFFs through libtiff, hand-made TIFF
// bytes for what libtiff refuses to write, and PDFs as bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace papersize_test {

struct TiffImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<float> xResolution;
    std::optional<float> yResolution;
    std::optional<std::uint16_t> resolutionUnit;
};

// One directory per image, in order; the pixels are blank.
void WriteTiff(const std::filesystem::path& path, const std::vector<TiffImage>& images);

// A minimal little-endian TIFF with one directory holding the given values
// unchecked: resolutions as raw rationals (numerator/denominator).
struct RawTiffEntries {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t xResolutionNumerator = 400;
    std::uint32_t xResolutionDenominator = 1;
    std::uint32_t yResolutionNumerator = 400;
    std::uint32_t yResolutionDenominator = 1;
};
std::string RawTiffBytes(const RawTiffEntries& entries);

// A one-page PDF: catalog, page tree and a page whose dictionary holds the
// media box and `pageExtra` (for example "/Rotate 90 ").
std::string OnePagePdf(std::string_view box = "0 0 595 842", std::string_view pageExtra = "");

// A PDF as current writers save it: catalog, page tree and pages inside one
// object stream (hex-encoded, so that no key is readable in the file's bytes),
// found through a cross-reference stream. Each entry of `pages` is what a page
// dictionary holds besides its type and parent ("/MediaBox [0 0 595 842]");
// `pagesExtra` goes into the page tree node, `catalogExtra` into the catalog.
std::string ObjectStreamPdf(const std::vector<std::string>& pages, std::string_view pagesExtra = "",
                            std::string_view catalogExtra = "");

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace papersize_test
