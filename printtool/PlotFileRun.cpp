// The plot file run, after the sign-in:
//
//   server settings   free sizes (hand-over with measuring only), accepted extensions,
//                     the convert-to-TIFF table
//   CSV input         read and converted; the converted XML becomes the current plot file
//   load              ParseCommandXmlFile
//   the file's values PlotUser (checked against the users), PlotDepartment, PlotKind
//   matrix            ConvertToDistributionList
//   printers          every department's printers must exist
//   QUILLON data      refused in cooperation mode OTHER
//   then              hand-over to the client, or registration
//
// Every refusal raises a DAV exception with the system's message, which ends the run
// through the handler of CKelvaneApp::InitInstance (exit code -200).

#include <cstdlib>

#include "CKelvaneApp.h"
#include "MessageText.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CGfxNodeExForDistributionList.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/DIzizUtil.h"

namespace {

constexpr int kInformationLevel = 4;
constexpr int kErrorLevel = 2;
constexpr const char* kClientName = "QUILLONTarnwick Client";

constexpr const char* kContentInvalid =
    "出図ファイル \"%s\" は内容が不正です。詳細はログファイル\"%s\"を参照してください。\n";
constexpr const char* kQuillonDataRefused =
    "出図ファイル \"%s\" は QUILLON データを含んでいます。他システム連携時には有効な出図ファイルではありません。";
constexpr const char* kPlotUserInvalid = "出図ファイル \"%s\" は内容が不正です。ユーザー名は正しく設定してください。\n";
constexpr const char* kConversionFailed =
    "出図ファイル \"%s\" の解析に失敗しました。詳細はログファイル\"%s\"を参照してください。\n";
constexpr const char* kPrinterMissing = "出図ファイル \"%s\" ： %s";
constexpr const char* kNoCopies =
    "変換された出図マトリクスの総部数が 0 になっています。出図を行うことは出来ません。";
constexpr const char* kBadFileTransfer =
    "TarnwickClient.xml に設定されたファイル転送数 FileTransfer の値が不正です。1 以上の整数を設定してください。";

// The text of an element under the plot control, "&amp;" read as "&"; nullopt when the
// element is missing.
std::optional<std::string> plotControlText(const CGfxNodeExForPlotFile& model, const char* name) {
    const GfxNode* control = model.GetPlotControl();
    const GfxNode* element = control != nullptr ? control->getChild(name) : nullptr;
    if (element == nullptr) return std::nullopt;
    std::string text = element->getText();
    return DIzizUtil::ReplaceAMPStr(text);
}

}  // namespace

void CKelvaneApp::ExecutePlotFile() {
    if (m_handOverMode != 0 && m_plotFileModel.IsGetPaperSize()) InitializeFreeSize_();
    SetSearchExtensions_();
    SetConvertFileExtsFromServer_();
    if (m_csvInput != 0) ConvertCsvPlotFile_();

    if (m_plotFileModel.ParseCommandXmlFile(m_currentPlotFile) != 1) Raise_(ContentMessage_());
    TakePlotControlValues_();
    if (m_plotFileModel.ConvertToDistributionList() != 1) {
        Raise_(messageWith(kConversionFailed, {m_displayPath, m_plotLog.GetLogFileName()}));
    }
    CheckPrinters_();
    if (m_cooperationMode == kOtherMode && m_plotFileModel.IsHaveQuillonData()) Raise_(QuillonDataMessage_());

    if (m_handOverMode != 0) {
        HandOverToClient_();
    } else {
        RegisterPlot_();
    }
    m_plotFileModel.SetPlotLogger(nullptr);
}

void CKelvaneApp::ConvertCsvPlotFile_() {
    if (!m_csvConverter.ReadCSVFile(m_currentPlotFile)) Raise_(ContentMessage_());
    const std::string converted = m_csvConverter.ConvertKelvaneFile();
    if (converted.empty()) Raise_(ContentMessage_());
    // From here the converted file is the current plot file, removed at the end either way.
    m_currentPlotFile = converted;
    if (m_cooperationMode == kOtherMode && m_csvConverter.IsHaveQuillonData()) Raise_(QuillonDataMessage_());
}

void CKelvaneApp::TakePlotControlValues_() {
    if (const auto plotUser = plotControlText(m_plotFileModel, "PlotUser")) {
        m_plotUser = *plotUser;
        if (!m_plotUser.empty()) {
            if (!CheckPlotUser_(m_plotUser)) Raise_(messageWith(kPlotUserInvalid, {m_displayPath}));
            m_plotFileModel.SetUserName(m_plotUser);
        }
    }
    if (const auto department = plotControlText(m_plotFileModel, "PlotDepartment")) m_plotDepartment = *department;
    if (const auto kind = plotControlText(m_plotFileModel, "PlotKind")) m_plotKind = *kind;
}

void CKelvaneApp::CheckPrinters_() {
    const GfxNode* departments = m_plotFileModel.GetOriginalDepartment();
    if (departments == nullptr) return;  // a hand-over without departments: the client asks for them
    CRequest2 request2;
    request2.connect(m_serverHost, std::atoi(m_serverPort.c_str()));
    int department = -1;
    std::string reason;
    if (!CGfxNodeExForDistributionList::CheckExistPrinterInDistributionList(*m_request, request2, *departments,
                                                                            department, reason)) {
        Raise_(messageWith(kPrinterMissing, {m_displayPath, reason}));
    }
}

void CKelvaneApp::HandOverToClient_() {
    m_plotLog.WriteLog(kInformationLevel, "%s 起動開始", kClientName);
    if (const auto pattern = m_plotFileModel.GetDistributionPatternUniqueID()) {
        m_patternId = *pattern;
        DIzizUtil::ReplaceAMPStr(m_patternId);
    }
    StartClient_();
    m_plotLog.WriteLog(kInformationLevel, "%s 起動終了", kClientName);
}

void CKelvaneApp::RegisterPlot_() {
    const GfxNode* matrix = m_plotFileModel.GetDistributionList();
    if (matrix == nullptr || GetTotalCopies_(*matrix) == 0) Raise_(kNoCopies);

    const std::string& user = m_plotUser.empty() ? m_loginUser : m_plotUser;
    if (m_cooperationMode == kOtherMode) {
        GetUserInfoFromServer_(user);
    } else {
        GetUserInfoFromQuillon_(user);
    }
    if (m_fileTransferSetting) {
        const int count = std::atoi(m_fileTransferSetting->c_str());
        if (count < 1) {
            m_plotLog.WriteLog(kErrorLevel, "%s", kBadFileTransfer);
        } else {
            m_fileTransferCount = count;
        }
    }
    (void)EntryPlotData_();
}

void CKelvaneApp::Raise_(const std::string& message) {
    m_plotFileModel.SetPlotLogger(nullptr);
    throw GfxException(10000, message, __FILE__, __LINE__);
}

std::string CKelvaneApp::ContentMessage_() const {
    return messageWith(kContentInvalid, {m_displayPath, m_plotLog.GetLogFileName()});
}

std::string CKelvaneApp::QuillonDataMessage_() const { return messageWith(kQuillonDataRefused, {m_displayPath}); }
