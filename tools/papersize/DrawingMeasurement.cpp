/*
 * Measures one drawing's paper size. MeasureDrawing picks a reader from the file extension, runs
 * it through MeasureWith, and on failure appends why the file cannot be opened at all. A name with
 * another extension is tried as TIFF, then as PDF. FormatMeasurementLine turns the result into a
 * fixed-column tab-separated line.
 */
#include "DrawingMeasurement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "jobcore/CPdfFileSize.h"
#include "jobcore/CTiffFileSize.h"
#include "twplatform/UniqueFd.h"

namespace {

enum class DrawingKind { Tiff, Pdf, Unknown };

constexpr const char* kTiffFailureText = "TIFFファイルから用紙サイズを取得できませんでした";
constexpr const char* kNeitherText = "TIFFでもPDFでもないため、用紙サイズを取得できません";

DrawingKind KindOf(const std::string& path) {
    // extension() keeps the dot and is lowered here, so "Plan.TIF" gives ".tif"; a name without a
    // dot gives "" and counts as Unknown.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".tif" || extension == ".tiff") {
        return DrawingKind::Tiff;
    }
    return extension == ".pdf" ? DrawingKind::Pdf : DrawingKind::Unknown;
}

// Why the file cannot be read at all, or nothing when it can: the readers
// only say that they failed, administrators want the reason.
std::string AccessProblem(const std::string& path) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling terminal.
    const twplatform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return std::generic_category().message(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return std::generic_category().message(errno);
    }
    // Opening a directory read-only succeeds, so only fstat shows it.
    if (S_ISDIR(info.st_mode)) {
        return std::generic_category().message(EISDIR);
    }
    // A FIFO or a device gets its own text; an empty result means a readable regular file, and the
    // caller adds nothing.
    return S_ISREG(info.st_mode) ? "" : "not a regular file";
}

// Runs one reader; `failureText` says why when it did not measure.
template <typename Reader, typename FailureText>
DrawingMeasurement MeasureWith(const std::string& path, const tmSIZE& margin, FailureText failureText) {
    DrawingMeasurement result;
    result.info.path = path;
    Reader reader;
    // CheckFileSize reads result.info.path, so the path must be set first.
    result.code = reader.CheckFileSize(result.info, margin);
    if (result.code != 0) {
        result.text = failureText(result.code);
    }
    return result;
}

DrawingMeasurement MeasureTiff(const std::string& path, const tmSIZE& margin) {
    // The TIFF reader's code carries no text of its own, so every TIFF failure shares one message.
    return MeasureWith<CTiffFileSize>(path, margin, [](int) { return std::string(kTiffFailureText); });
}

DrawingMeasurement MeasurePdf(const std::string& path, const tmSIZE& margin) {
    return MeasureWith<CPdfFileSize>(path, margin, &CPdfFileSize::GetCodeString);
}

DrawingMeasurement MeasureByContent(const std::string& path, const tmSIZE& margin) {
    DrawingMeasurement tiff = MeasureTiff(path, margin);
    if (tiff.code == 0) {
        return tiff;
    }
    DrawingMeasurement pdf = MeasurePdf(path, margin);
    // Only "not a PDF" means neither format fits; the TIFF code is then kept with the neither
    // text. Any other PDF code means the file is a PDF that failed, so the PDF result is reported.
    if (pdf.code == CPdfFileSize::PDF_ERR_NOT_PDF) {
        tiff.text = kNeitherText;
        return tiff;
    }
    return pdf;
}

}  // namespace

DrawingMeasurement MeasureDrawing(const std::string& path, const tmSIZE& margin) {
    DrawingMeasurement result;
    switch (KindOf(path)) {
    case DrawingKind::Tiff:
        result = MeasureTiff(path, margin);
        break;
    case DrawingKind::Pdf:
        result = MeasurePdf(path, margin);
        break;
    case DrawingKind::Unknown:
        result = MeasureByContent(path, margin);
        break;
    }
    if (result.code != 0) {
        if (const std::string problem = AccessProblem(path); !problem.empty()) {
            // For a missing file this gives, for example, the reader's text followed by "(No such
            // file or directory)".
            result.text += " (" + problem + ")";
        }
    }
    return result;
}

std::string FormatMeasurementLine(const std::string& path, const DrawingMeasurement& measurement) {
    std::string line = path + '\t';
    if (measurement.code == 0) {
        const FileSizeInfo& info = measurement.info;
        line += info.paperSize + '\t' + std::to_string(info.direction) + '\t' + std::to_string(info.widthMm) + '\t' +
                std::to_string(info.heightMm) + '\t';
    } else {
        // path plus these four tabs keeps the code in the sixth field, as on success; a failure
        // adds its text as a seventh.
        line += "\t\t\t\t";
    }
    line += std::to_string(measurement.code);
    if (measurement.code != 0) {
        line += '\t' + measurement.text;
    }
    return line;
}
