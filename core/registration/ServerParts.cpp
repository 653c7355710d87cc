// Values the registration reads from the server's configuration parts: the folder that
// receives uploads ("KeepDir"), the cover-sheet layout folder ("DistFile") and how
// document-server drawings are shown ("QuillonConfig").

#include <functional>
#include <optional>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "protocol/AnswerReading.h"

namespace {

// The failure texts of one part, in the order the checks run.
struct PartTexts {
    // Only the public getters use this text, when their out pointer is null; ReadPart never reads
    // it.
    const char* noBuffer;
    const char* noRequest;
    const char* noAnswer;
    const char* noAnswerElement;
    const char* noPart;
};

using PartValue = std::function<std::string(const GfxNode& part)>;

// The value read from the part, or the failure text.
std::optional<std::string> ReadPart(CRequest* request, const std::string& name, const PartTexts& texts,
                                    const PartValue& value, std::string& out) {
    // Returns nullopt on success, with the value in out; on every failure path out is left as it
    // was.
    if (request == nullptr) return texts.noRequest;
    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = request->GetServerXMLData(name);
    } catch (const GfxExceptionBase& caught) {
        // A thrown request failure reports the exception's own message; texts.noAnswer covers only
        // an answer that came back empty.
        return std::string(caught.getErrorMessage());
    }
    if (!answer) return texts.noAnswer;
    const GfxNode* element = jobcore_protocol::answerElement(*answer);
    if (element == nullptr) return texts.noAnswerElement;
    // The answer element holds the part as a child under the same name that was requested, e.g.
    // "KeepDir" is asked for and then looked up as "KeepDir".
    const GfxNode* part = element->getChild(name);
    if (part == nullptr) return texts.noPart;
    // The value function decides what is read: the element text for KeepDir, or one attribute for
    // the other two parts.
    out = value(*part);
    return std::nullopt;
}

// Each table gives its texts in PartTexts field order; a swapped entry would report the wrong
// stage of the read.
const PartTexts kKeepDirTexts{"パラメータエラー [pszServerTempFolder == NULL]",
                              "テンポラリフォルダの取得に失敗しました。[リクエストクラス取得エラー]",
                              "テンポラリフォルダの取得に失敗しました。[リクエストエラー]",
                              "テンポラリフォルダの取得に失敗しました。[answerノード取得エラー]",
                              "テンポラリフォルダの取得に失敗しました。[KeepDirノード取得エラー]"};
const PartTexts kDistFileTexts{"パラメータエラー [pszDistFileFolder == NULL]",
                               "送付票フォルダの取得に失敗しました。[リクエストクラス取得エラー]",
                               "送付票フォルダの取得に失敗しました。[リクエストエラー]",
                               "送付票フォルダの取得に失敗しました。[answerノード取得エラー]",
                               "送付票フォルダの取得に失敗しました。[DistFileノード取得エラー]"};
const PartTexts kQuillonConfigTexts{"パラメータエラー [pszDataForm == NULL]",
                                    "QUILLON表示データ種類の取得に失敗しました。[リクエストクラス取得エラー]",
                                    "QUILLON表示データ種類の取得に失敗しました。[リクエストエラー]",
                                    "QUILLON表示データ種類の取得に失敗しました。[answerノード取得エラー]",
                                    "QUILLON表示データ種類の取得に失敗しました。[QuillonConfigノード取得エラー]"};

}  // namespace

int CSignController::GetServerTempFolder(std::string* folder) {
    const char* const operation = "CSignController::GetServerTempFolder";
    // Fail_ stores the text in m_errMsg, logs it and returns 1, so each getter returns 0 on
    // success and 1 on any failure.
    if (folder == nullptr) return Fail_(operation, kKeepDirTexts.noBuffer);
    const auto failure =
        ReadPart(getRequest(), "KeepDir", kKeepDirTexts, [](const GfxNode& part) { return part.getText(); }, *folder);
    return failure ? Fail_(operation, *failure) : 0;
}

int CSignController::GetDistFileFolder(std::string* folder) {
    const char* const operation = "CSignController::GetDistFileFolder";
    if (folder == nullptr) return Fail_(operation, kDistFileTexts.noBuffer);
    const auto failure = ReadPart(getRequest(), "DistFile", kDistFileTexts,
                                  [](const GfxNode& part) { return part.getAttrOr("LayoutDir"); }, *folder);
    return failure ? Fail_(operation, *failure) : 0;
}

int CSignController::GetServerQuillonConfigDataForm(std::string* dataForm) {
    const char* const operation = "CSignController::GetServerQuillonConfigDataForm";
    if (dataForm == nullptr) return Fail_(operation, kQuillonConfigTexts.noBuffer);
    const auto failure = ReadPart(getRequest(), "QuillonConfig", kQuillonConfigTexts,
                                  [](const GfxNode& part) { return part.getAttrOr("DataForm"); }, *dataForm);
    return failure ? Fail_(operation, *failure) : 0;
}
