// TIFF drawings through libtiff: the first directory's ImageWidth, ImageLength,
// XResolution, YResolution and ResolutionUnit.

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <memory>

#include "drawing/DrawingSize.h"

namespace tarnwickd::drawing {

namespace {

// Used whenever XResolution or YResolution is missing, unreadable, not finite or not positive.
constexpr double kDefaultResolution = 400.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerCentimetre = 10.0;
// No tag of a drawing needs more; larger claims come from broken or hostile files.
constexpr tmsize_t kMaxTagAllocation = tmsize_t{64} * 1024 * 1024;

// Error and warning handler that drops every message, so a broken file prints nothing from
// libtiff.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, TiffClose>;

// Only regular files reach libtiff (a FIFO would block, a folder would confuse it).
Tiff openQuietly(const std::filesystem::path& path) {
    // O_NONBLOCK keeps open from hanging on a FIFO before fstat can reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat status {};
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !options) {
        ::close(fd);
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    // libtiff refuses any single allocation above 64 MiB instead of attempting it.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTagAllocation);
    // On success the TIFF handle owns fd and TIFFClose closes it later; only a failed open closes
    // it here.
    Tiff tiff(TIFFFdOpenExt(fd, path.c_str(), "r", options.get()));
    if (!tiff) ::close(fd);
    return tiff;
}

double resolutionOf(TIFF* tiff, ttag_t tag) {
    float value = 0.0F;
    // Resolutions are read as a float.
    if (TIFFGetField(tiff, tag, &value) != 1 || !std::isfinite(value) || value <= 0.0F) return kDefaultResolution;
    return value;
}

std::optional<int> millimetres(std::uint32_t pixels, double resolution, double perUnit) {
    // Example: 4677 pixels at 400 per inch give 4677 / 400 × 25.4 = 296.99, plus 0.5 truncated,
    // which is 297 mm.
    const double value = std::trunc(static_cast<double>(pixels) / resolution * perUnit + 0.5);
    if (!(value <= static_cast<double>(std::numeric_limits<int>::max()))) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

Measurement measureTiff(const std::filesystem::path& path) {
    const Tiff tiff = openQuietly(path);
    if (!tiff) return {std::nullopt, "cannot be opened as a TIFF file"};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1) {
        return {std::nullopt, "the TIFF file has no image width or length"};
    }
    std::uint16_t unit = RESUNIT_INCH;
    // Any unit other than centimetres, including RESUNIT_NONE or an absent tag, is taken as
    // inches.
    const double perUnit = TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit) == 1 && unit == RESUNIT_CENTIMETER
                               ? kMillimetresPerCentimetre
                               : kMillimetresPerInch;
    const auto widthMm = millimetres(width, resolutionOf(tiff.get(), TIFFTAG_XRESOLUTION), perUnit);
    const auto heightMm = millimetres(height, resolutionOf(tiff.get(), TIFFTAG_YRESOLUTION), perUnit);
    if (!widthMm || !heightMm) return {std::nullopt, "the TIFF image is too large to be a drawing"};
    return {Millimetres{*widthMm, *heightMm}, {}};
}

}  // namespace tarnwickd::drawing
