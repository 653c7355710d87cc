// Measuring a PDF drawing: the first page box found by the byte scanner,
// classified in whole millimetres.

#include "jobcore/CPdfFileSize.h"

#include <vector>

#include "jobcore/DIzizSystemLogStream.h"
#include "papersize/PdfPageBoxScanner.h"

namespace {

constexpr const char* kCheckFileSize = "CPdfFileSize::CheckFileSize";

}  // namespace

int CPdfFileSize::CheckFileSize(PdfSizeInfo& info, const tmSIZE& margin) {
    std::vector<papersize::PdfPageSize> pages;
    const int scanned = papersize::ScanPdfFile(info.path, papersize::kScanFirstPage, 1, pages);
    if (scanned < 0) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "Pdfファイルサイズ取得エラー ファイル名[" << info.path
                               << "]";
        return scanned;
    }
    const papersize::PdfPageSize& page = pages.front();
    DIZIZ_SYSLOG(EL_DEBUG) << kCheckFileSize << "：" << "nXSize[" << page.widthMm << "], nYSize[" << page.heightMm
                           << "], sizeMargin.cx[" << margin.cx << "], sizeMargin.cy[" << margin.cy << "]";

    std::string name;
    int direction = -1;
    if (calcPaperSize(tmSIZE{page.widthMm, page.heightMm}, margin, &name, &direction) != 0) {
        DIZIZ_SYSLOG(EL_ERROR) << kCheckFileSize << "：" << "用紙サイズの判定に失敗しました。ファイル名[" << info.path
                               << "]";
        return PDF_ERR_CLASSIFY;
    }
    info.paperSize = name;
    info.direction = direction;
    info.xResolution = 0;
    info.yResolution = 0;
    info.widthPixels = 0;
    info.heightPixels = 0;
    info.widthMm = page.widthMm;
    info.heightMm = page.heightMm;
    return PDF_SUCCESS;
}

int CPdfFileSize::calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) {
    return CalcPaperSizeLogged_(size, margin, name, direction, "CPdfFileSize::calcPaperSize", "Pdfサイズ",
                                "PDFの用紙サイズの計算に失敗しました");
}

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
