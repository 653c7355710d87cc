// CRequest2's server settings, lists and printer control.

#include <string>

#include "dav/GfxNode.h"
#include "jobcore/CRequest2.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/ManagementOperation.h"
#include "protocol/ManagementParameters.h"

using jobcore_protocol::AnswerJudging;
using jobcore_protocol::LostConnectionBox;
using jobcore_protocol::ManagementOperation;

namespace {

using jobcore_protocol::newParameter;

// The Printer parameter; null (logged) when there is no printer name to send.
std::unique_ptr<GfxNode> printerParameter(const std::optional<std::string>& printer) {
    // Only an empty optional is rejected. An empty name is still sent.
    if (!printer) {
        DIZIZ_SYSLOG(EL_ERROR) << "プリンタ名エラー";
        return nullptr;
    }
    auto parameter = newParameter("Printer");
    parameter->setAttr("name", *printer);
    return parameter;
}

// The three server lists share one shape: "<name> : <description>開始", the failure
// "<name> : <description>に失敗しました。" and "<description>終了".
constexpr ManagementOperation kPrinterList{
    "getprinterlist", AnswerJudging::Lenient, LostConnectionBox::None,
    "CRequest2::getPrinterList : サーバ内のプリンタ一覧取得開始",
    "CRequest2::getPrinterList : サーバ内のプリンタ一覧取得に失敗しました。", "サーバ内のプリンタ一覧取得終了"};
constexpr ManagementOperation kStampLayoutList{
    "getstamplayoutlist", AnswerJudging::Lenient, LostConnectionBox::None,
    "CRequest2::getStampLayoutList : サーバ内のスタンプレイアウト一覧取得開始",
    "CRequest2::getStampLayoutList : サーバ内のスタンプレイアウト一覧取得に失敗しました。",
    "サーバ内のスタンプレイアウト一覧取得終了"};
constexpr ManagementOperation kSouhuLayoutList{
    "getsouhulayoutlist", AnswerJudging::Lenient, LostConnectionBox::None,
    "CRequest2::getSouhuLayoutList : サーバ内の送付票レイアウト一覧取得開始",
    "CRequest2::getSouhuLayoutList : サーバ内の送付票レイアウト一覧取得に失敗しました。",
    "サーバ内の送付票レイアウト一覧取得終了"};

// Fields in order are: service, judging, lost-connection box, start log line, failure text, end
// log line. kOption is judged strictly and shows the plain connection-lost box.
constexpr ManagementOperation kOption{"getxml", AnswerJudging::StrictNull, LostConnectionBox::ConnectionLost,
                                      "CRequest2::getOption() :出図サーバーの設定情報取得",
                                      "出図サーバーの設定情報取得に失敗しました。", ""};
// Judged None, so any answer is returned and the empty failure text is never logged. The start
// line ends in "=" because the object ID is appended to it as startDetail.
constexpr ManagementOperation kExecCheck{"precheck", AnswerJudging::None, LostConnectionBox::SaveAndExit,
                                         "CRequest2::execCheck() :出図チェック header.ObjectID=", "", ""};
// Judged strictly, and no box is shown when the connection fails.
constexpr ManagementOperation kPrinterInfo{"getpinfo", AnswerJudging::StrictNull, LostConnectionBox::None,
                                           "CRequest2::getPrinterInfo() :プリンタの情報取得",
                                           "プリンタ情報の取得に失敗しました。",
                                           "CRequest2::getPrinterInfo() :プリンタの情報終了"};
// A failed exchange here shows the save-and-exit box in GUI mode. kRouterList does the same.
constexpr ManagementOperation kVexelServerInfo{"checkvexel", AnswerJudging::StrictNull, LostConnectionBox::SaveAndExit,
                                               "CRequest2::getVexelServerInfo() :Vexel Document Server情報取得",
                                               "Vexel Document Serverの情報の取得に失敗しました。", ""};
constexpr ManagementOperation kRouterList{"getdulist", AnswerJudging::StrictNull, LostConnectionBox::SaveAndExit,
                                          "CRequest2::getRouterList() :Vexel Document Router 情報取得",
                                          "Vexel Document Routerの情報の取得に失敗しました。", ""};
constexpr ManagementOperation kAfterProcList{
    "printerafterproclist", AnswerJudging::Lenient, LostConnectionBox::None,
    "CRequest2::getPrinterAfterProcList : プリンタ後処理一覧取得開始", "プリンタ後処理一覧取得に失敗しました。",
    "プリンタ後処理一覧取得終了"};
// Judged None: any answer that arrives is returned.
constexpr ManagementOperation kFreeSizeInfo{"getfreesizeinfo", AnswerJudging::None, LostConnectionBox::None,
                                            "CRequest2::getFreeSizeInfo : プリンタ不定形サイズ情報一覧取得開始", "",
                                            "プリンタ不定形サイズ情報一覧取得終了"};
constexpr ManagementOperation kRestartPrinter{"restartprinter", AnswerJudging::Lenient, LostConnectionBox::None,
                                              "プリンタ再開処理開始", "プリンタ再開処理に失敗しました。",
                                              "プリンタ再開処理終了"};
constexpr ManagementOperation kDeleteSpool{"deletespooldata", AnswerJudging::Lenient, LostConnectionBox::None,
                                           "CRequest2::deleteSpoolData : スプールデータ削除処理開始",
                                           "スプールデータ削除処理に失敗しました。", "スプールデータ削除処理終了"};

}  // namespace

// getOption sends no parameter.
std::unique_ptr<GfxNodeEx> CRequest2::getOption() { return Run_(kOption, nullptr); }

// The same string becomes the ObjectID text and the log detail. For example, 42 sends ObjectID
// text "42" and logs it after the start line.
std::unique_ptr<GfxNodeEx> CRequest2::execCheck(long objectId) {
    const std::string id = std::to_string(objectId);
    auto parameter = newParameter("ObjectID");
    parameter->setText(id);
    return Run_(kExecCheck, std::move(parameter), id);
}

// The caller keeps info. The duplicate is what goes into the request.
std::unique_ptr<GfxNodeEx> CRequest2::getPrinterInfo(const GfxNode& info) {
    return Run_(kPrinterInfo, info.duplicate());
}

// These list getters send no parameter and differ only in the operation they run.
std::unique_ptr<GfxNodeEx> CRequest2::getPrinterList() { return Run_(kPrinterList, nullptr); }
std::unique_ptr<GfxNodeEx> CRequest2::getStampLayoutList() { return Run_(kStampLayoutList, nullptr); }
std::unique_ptr<GfxNodeEx> CRequest2::getSouhuLayoutList() { return Run_(kSouhuLayoutList, nullptr); }
std::unique_ptr<GfxNodeEx> CRequest2::getVexelServerInfo() { return Run_(kVexelServerInfo, nullptr); }
std::unique_ptr<GfxNodeEx> CRequest2::getRouterList() { return Run_(kRouterList, nullptr); }

// A missing printer returns null before any lock or exchange. getFreeSizeInfo behaves the same
// way.
std::unique_ptr<GfxNodeEx> CRequest2::getPrinterAfterProcList(const std::optional<std::string>& printer) {
    auto parameter = printerParameter(printer);
    return parameter ? Run_(kAfterProcList, std::move(parameter)) : nullptr;
}

std::unique_ptr<GfxNodeEx> CRequest2::getFreeSizeInfo(const std::optional<std::string>& printer) {
    auto parameter = printerParameter(printer);
    return parameter ? Run_(kFreeSizeInfo, std::move(parameter)) : nullptr;
}

std::unique_ptr<GfxNodeEx> CRequest2::restartPrinter(const std::vector<long>& printerIds) {
    auto list = newParameter("PrinterIDList");
    // Each ID becomes one PrinterID child with an ID attribute, widened to long long for setAttr.
    // An empty vector still sends an empty PrinterIDList.
    for (const long id : printerIds) list->spawn("PrinterID")->setAttr("ID", static_cast<long long>(id));
    return Run_(kRestartPrinter, std::move(list));
}

std::unique_ptr<GfxNodeEx> CRequest2::deleteSpoolData(const std::optional<std::string>& printerId,
                                                      const std::optional<std::string>& ownerId) {
    // Both IDs are checked before anything is sent. A missing printer ID is reported first, and
    // the owner is not checked.
    if (!printerId) {
        DIZIZ_SYSLOG(EL_ERROR) << "プリンタIDエラー";
        return nullptr;
    }
    if (!ownerId) {
        DIZIZ_SYSLOG(EL_ERROR) << "出図者IDエラー";
        return nullptr;
    }
    auto spool = newParameter("DeleteSpool");
    spool->setAttr("PrinterID", *printerId);
    spool->setAttr("OwnerID", *ownerId);
    return Run_(kDeleteSpool, std::move(spool));
}
