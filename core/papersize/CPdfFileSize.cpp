// Measuring a PDF drawing: the first page box found by the byte scanner, or,
// where the scanner finds none, the first page as a PDF library reads it;
// classified in whole millimetres.

#include "jobcore/CPdfFileSize.h"

#include <vector>

#include "jobcore/DIzizSystemLogStream.h"
#include "papersize/PdfPageBoxScanner.h"
#include "papersize/PdfPagesLoader.h"

namespace {

constexpr const char* kCheckFileSize = "CPdfFileSize::CheckFileSize";

// The byte scanner's first page; where it finds no page box (page objects in
// compressed object streams, most often), the library reader's. A negative
// result is CPdfFileSize's code.
int MeasureFirstPage(const std::string& path, papersize::PdfPageSize& page) {
    std::vector<papersize::PdfPageSize> pages;
    // Only the first page is asked for, and a positive result takes the scanner's first entry as
    // the page.
    const int scanned = papersize::ScanPdfFile(path, papersize::kScanFirstPage, 1, pages);
    if (scanned > 0) {
        page = pages.front();
        return CPdfFileSize::PDF_SUCCESS;
    }
    // Any other result from the scanner is returned as is, so the library reader runs only when
    // the scanner reported PDF_ERR_NO_PAGE.
    if (scanned != CPdfFileSize::PDF_ERR_NO_PAGE) {
        return scanned;
    }
    DIZIZ_SYSLOG(EL_DEBUG) << kCheckFileSize << "：" << "ページ境界が見つからないため、PDFライブラリで読み取ります ファイル名["
                           << path << "]";
    std::string problem;
    const int read = papersize::ReadFirstPageThroughModule(path, page, problem);
    // The reader's code is returned even when it also reports a problem; the text only goes to the
    // error log.
    if (!problem.empty()) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "PDFライブラリで読み取れません ファイル名[" << path
                               << "] " << problem;
    }
    return read;
}

}  // namespace

int CPdfFileSize::CheckFileSize(PdfSizeInfo& info, const tmSIZE& margin) {
    papersize::PdfPageSize page;
    const int measured = MeasureFirstPage(info.path, page);
    // Only negative codes are failures, and the caller receives the scanner's or the reader's code
    // unchanged.
    if (measured < 0) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "Pdfファイルサイズ取得エラー ファイル名[" << info.path
                               << "]";
        return measured;
    }
    DIZIZ_SYSLOG(EL_DEBUG) << kCheckFileSize << "：" << "nXSize[" << page.widthMm << "], nYSize[" << page.heightMm
                           << "], sizeMargin.cx[" << margin.cx << "], sizeMargin.cy[" << margin.cy << "]";

    std::string name;
    int direction = -1;
    // The measured millimetres are classified with the caller's margin; name and direction are
    // filled by calcPaperSize.
    if (calcPaperSize(tmSIZE{page.widthMm, page.heightMm}, margin, &name, &direction) != 0) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "用紙サイズの判定に失敗しました。ファイル名[" << info.path
                               << "]";
        return PDF_ERR_CLASSIFY;
    }
    info.paperSize = name;
    info.direction = direction;
    // A PDF page has no pixel grid here, so the resolution and pixel fields are zeroed rather than
    // left over from an earlier use of info.
    info.xResolution = 0;
    info.yResolution = 0;
    info.widthPixels = 0;
    info.heightPixels = 0;
    info.widthMm = page.widthMm;
    info.heightMm = page.heightMm;
    return PDF_SUCCESS;
}

// This is the same logged classification CTiffFileSize uses; only the text written to the log
// differs.
int CPdfFileSize::calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) {
    return CalcPaperSizeLogged_(size, margin, name, direction, "CPdfFileSize::calcPaperSize", "Pdfサイズ",
                                "PDFの用紙サイズの計算に失敗しました");
}

// The three open, map and parameter failures share one generic message, and any unknown code gets
// a fixed fallback text.
std::string CPdfFileSize::GetCodeString(int code) {
    switch (code) {
    case PDF_SUCCESS:
        return "用紙サイズの取得に成功しました";
    case PDF_ERR_PARAMETER:
    case PDF_ERR_OPEN:
    case PDF_ERR_MAP:
        return "用紙サイズの取得に失敗しました";
    case PDF_ERR_NOT_PDF:
        return "ファイルがPDFでないため、変換できません";
    case PDF_ERR_ENCRYPTED:
        return "暗号化PDFのため、変換できません";
    case PDF_ERR_PACKAGE:
        return "パッケージ形式のPDFのため、変換できません";
    case PDF_ERR_NO_PAGE:
        return "PDFにページが1つもないため、変換できません";
    case PDF_ERR_CLASSIFY:
        return "用紙サイズの判定に失敗しました";
    default:
        return "未定義なエラーコードです";
    }
}
