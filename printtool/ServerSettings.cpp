// What the plot file model needs from the server before the plot file is read: the
// free paper sizes (only when a hand-over measures the drawings), the accepted drawing
// extensions and the convert-to-TIFF table.

#include <cstdlib>

#include "CKelvaneApp.h"
#include "ConvertFileExtsReading.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CFileSize.h"
#include "jobcore/CPaperSizeInfo.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"

namespace {

constexpr const char* kFreeSizeQuery =
    "SELECT t_printer_sizeInfo.PrinterID, t_printer_sizeInfo.PaperSize, t_printer_sizeInfo.SizeValueX, "
    "t_printer_sizeInfo.SizeValueY FROM t_printer_sizeInfo, t_printer WHERE t_printer.DeleteFlag = 0 AND "
    "t_printer_sizeInfo.DeleteFlag = 0 AND t_printer.ObjectID = t_printer_sizeInfo.PrinterID AND "
    "t_printer.FreeSizeFlag = 1";
constexpr const char* kServerSettingsMissing = "サーバーのXMLから設定情報を取得に失敗しました。";

std::unique_ptr<GfxNode> singleStatement(const std::string& statement) {
    auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement, std::string());
    holder->spawn("SqlList")->spawn("Sql")->setAttr("value", statement);
    return holder;
}

void logFreeSizeFailure(const GfxExceptionBase& error) {
    try {
        DIZIZ_SYSLOG(EL_ERROR) << "CKelvaneApp::GetFreeSizeInfo() :不定形サイズ情報の取得に失敗しました。";
        DIZIZ_SYSLOG(EL_ERROR) << error.getErrno() << ":" << error.getErrorMessage();
    } catch (const GfxExceptionBase&) {
        // Without a system log the run goes on without free sizes all the same.
    }
}

}  // namespace

bool CKelvaneApp::GetFreeSizeInfo(CRequest& request, CPaperSizeInfo& info) {
    try {
        const std::unique_ptr<GfxNodeEx> answer = request.execsql(singleStatement(kFreeSizeQuery));
        if (!answer) return false;
        info.RemoveAll();
        const GfxNode* rows = answer->getChild("wps/answer");
        for (int i = 0; rows != nullptr && i < rows->getChildSize(); ++i) {
            const GfxNode& row = *rows->getChild(i);
            if (row.getType() != GfxNode::kElement || row.getName() != "record") continue;
            info.Add(CPaperSize(row.getAttrOr("PaperSize"), std::atoi(row.getAttrOr("SizeValueX").c_str()),
                                std::atoi(row.getAttrOr("SizeValueY").c_str())));
        }
        return true;
    } catch (const GfxExceptionBase& error) {
        logFreeSizeFailure(error);
        return false;
    }
}

void CKelvaneApp::InitializeFreeSize_() {
    CFileSize::EnableFreeSize(0);
    CPaperSizeInfo info;
    if (GetFreeSizeInfo(*m_request, info)) CFileSize::InitializeFreeSizes(info);
}

void CKelvaneApp::SetSearchExtensions_() {
    const std::unique_ptr<GfxNodeEx> answer = m_request->GetServerXMLData("SearchConfig");
    const GfxNode* settings = answer ? answer->getChild("wps/answer/SearchConfig") : nullptr;
    // A server that names no extensions accepts no drawing; the model says so per drawing.
    const std::string extensions = settings != nullptr ? settings->getAttrOr("Ext") : std::string();
    m_plotFileModel.SetCheckExtArray(extensions);
    m_csvConverter.SetCheckExtArray(extensions);
}

void CKelvaneApp::SetConvertFileExtsFromServer_() {
    const std::unique_ptr<GfxNodeEx> answer = m_request->GetServerXMLData("ConvertToTiff");
    auto table = readConvertFileExts(answer ? answer->getChild("wps/answer/ConvertToTiff") : nullptr);
    if (!table) Raise_(kServerSettingsMissing);
    m_plotFileModel.SetConvertFileExts(std::move(*table));
}
