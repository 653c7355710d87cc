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

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace papersize_test
