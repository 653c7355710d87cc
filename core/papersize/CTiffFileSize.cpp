// Measuring a TIFF drawing: pixel counts and resolution of the first image
// directory, read through libtiff, turned into whole millimetres.

#include "jobcore/CTiffFileSize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>

#include "jobcore/DIzizSystemLogStream.h"
#include "twplatform/UniqueFd.h"

namespace {

constexpr const char* kCheckFileSize = "CTiffFileSize::CheckFileSize";
constexpr float kDefaultResolution = 400.0F;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerCentimetre = 10.0;
// Tag data of one directory never needs more than this; larger claims come
// from broken or hostile files and are refused instead of allocated.
constexpr tmsize_t kMaxTagAllocation = tmsize_t{64} * 1024 * 1024;

// Diagnostics of libtiff are swallowed here: this reader reports failures
// through its own result and log lines. Returning 1 stops libtiff from also
// calling the process-wide handlers.
int SwallowTiffMessage(TIFF* /*tiff*/, void* /*userData*/, const char* /*module*/, const char* /*format*/,
                       va_list /*arguments*/) {
    return 1;
}

struct TiffOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opened through our own descriptor so that anything but a regular file (a
// folder, a FIFO that would block) is refused before libtiff sees it.
TiffHandle OpenQuietly(const std::string& path) {
    twplatform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return nullptr;
    }
    const std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), SwallowTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), SwallowTiffMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTagAllocation);
    TiffHandle tiff(TIFFFdOpenExt(fd.get(), path.c_str(), "r", options.get()));
    if (tiff) {
        fd.release();  // closed by TIFFClose from now on
    }
    return tiff;
}

struct TiffImageTags {
    uint32_t width = 0;
    uint32_t height = 0;
    float xResolution = kDefaultResolution;
    float yResolution = kDefaultResolution;
    double millimetresPerUnit = kMillimetresPerInch;
};

// A resolution the size can be divided by: present, finite, positive and
// small enough to be reported as an int. Anything else is taken as missing.
std::optional<float> ReadResolution(TIFF* tiff, ttag_t tag) {
    float value = 0.0F;
    if (TIFFGetField(tiff, tag, &value) != 1) {
        return std::nullopt;
    }
    if (!std::isfinite(value) || value <= 0.0F || value >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return value;
}

float ResolutionOrDefault(TIFF* tiff, ttag_t tag, const char* missingText, const std::string& path) {
    if (const std::optional<float> value = ReadResolution(tiff, tag)) {
        return *value;
    }
    DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << missingText << " ファイル名[" << path << "]";
    return kDefaultResolution;
}

std::optional<TiffImageTags> ReadImageTags(const std::string& path) {
    const TiffHandle tiff = OpenQuietly(path);
    if (!tiff) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "Tiffファイルオープンエラー ファイル名[" << path << "]";
        return std::nullopt;
    }
    TiffImageTags tags;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &tags.width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &tags.height) != 1) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "ピクセル数の取得に失敗しました。 ファイル名[" << path
                               << "]";
        return std::nullopt;
    }
    tags.xResolution = ResolutionOrDefault(tiff.get(), TIFFTAG_XRESOLUTION, "横解像度の取得に失敗しました。", path);
    tags.yResolution = ResolutionOrDefault(tiff.get(), TIFFTAG_YRESOLUTION, "縦解像度の取得に失敗しました。", path);
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit) == 1 && unit == RESUNIT_CENTIMETER) {
        tags.millimetresPerUnit = kMillimetresPerCentimetre;
    }
    return tags;
}

// Pixels to whole millimetres, rounded half up; nothing when the result does
// not fit an int (absurd pixel counts or resolutions).
std::optional<int> PixelsToMillimetres(uint32_t pixels, float resolution, double millimetresPerUnit) {
    const double millimetres = std::trunc(static_cast<double>(pixels) / resolution * millimetresPerUnit + 0.5);
    if (!(millimetres <= static_cast<double>(std::numeric_limits<int>::max()))) {
        return std::nullopt;
    }
    return static_cast<int>(millimetres);
}

// The record keeps pixel counts as int; counts beyond it are reported as its limit.
int PixelsAsInt(uint32_t pixels) {
    return static_cast<int>(std::min<uint32_t>(pixels, std::numeric_limits<int>::max()));
}

}  // namespace

int CTiffFileSize::CheckFileSize(TiffSizeInfo& info, const tmSIZE& margin) {
    const std::optional<TiffImageTags> tags = ReadImageTags(info.path);
    if (!tags) {
        return 1;
    }
    const std::optional<int> widthMm = PixelsToMillimetres(tags->width, tags->xResolution, tags->millimetresPerUnit);
    const std::optional<int> heightMm = PixelsToMillimetres(tags->height, tags->yResolution, tags->millimetresPerUnit);
    if (!widthMm || !heightMm) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "用紙サイズが大きすぎます。 ピクセル数[" << tags->width
                               << " x " << tags->height << "] ファイル名[" << info.path << "]";
        return 1;
    }
    DIZIZ_SYSLOG(EL_DEBUG) << kCheckFileSize << "：" << "nXSize[" << *widthMm << "], nYSize[" << *heightMm
                           << "], sizeMargin.cx[" << margin.cx << "], sizeMargin.cy[" << margin.cy << "]";

    std::string name;
    int direction = -1;
    if (calcPaperSize(tmSIZE{*widthMm, *heightMm}, margin, &name, &direction) != 0) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "用紙サイズの判定に失敗しました。ファイル名[" << info.path
                               << "]";
        return 1;
    }
    info.paperSize = name;
    info.direction = direction;
    info.xResolution = static_cast<int>(tags->xResolution);
    info.yResolution = static_cast<int>(tags->yResolution);
    info.widthPixels = PixelsAsInt(tags->width);
    info.heightPixels = PixelsAsInt(tags->height);
    info.widthMm = *widthMm;
    info.heightMm = *heightMm;
    return 0;
}

int CTiffFileSize::calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) {
    return CalcPaperSizeLogged_(size, margin, name, direction, "CTiffFileSize::calcPaperSize", "TIFFサイズ",
                                "TIFFの用紙サイズの計算に失敗しました");
}
