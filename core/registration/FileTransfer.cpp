// Uploading a drawing's local file. A run sends each local path once: the server path
// of the first upload serves every later file row that names the same file.

#include <chrono>
#include <thread>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "protocol/AnswerReading.h"
#include "registration/SqlBatch.h"
#include "registration/StatusStatements.h"

int CSignController::SendLocalFileToServerQuery(const GfxNode* drawing, long fileObjectId, GfxNode* transferBatch) {
    const char* const operation = "CSignController::SendLocalFileToServerQuery";
    if (drawing == nullptr) return Fail_(operation, "パラメータエラー [pDrawingNode == NULL]");
    if (fileObjectId < 1) return Fail_(operation, "パラメータエラー [lFileObjectID <= 0]");
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    CRequest* request = getRequest();
    if (request == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");
    if (transferBatch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    // A drawing that is not a local file is on the server already.
    if (drawing->getAttr("IsLocal") == nullptr) return 0;

    try {
        const GfxNode* fileName = drawing->getChild("FileName");
        const std::string localPath = fileName != nullptr ? fileName->getText() : std::string();
        auto sent = m_transferredFiles.find(localPath);
        if (sent == m_transferredFiles.end()) {
            const auto answer = request->ftp(localPath);
            if (!answer) return Fail_(operation, "ftpに失敗しました。");
            std::this_thread::sleep_for(std::chrono::milliseconds(m_ftpIntervalMs));
            const GfxNode* element = jobcore_protocol::answerElement(*answer);
            // A file row must never point at a copy the server did not name.
            const std::string serverPath = element != nullptr ? element->getAttrOr("FilePath") : std::string();
            if (serverPath.empty()) return Fail_(operation, "Answerノードの取得に失敗しました。");
            sent = m_transferredFiles.emplace(localPath, serverPath).first;
        }
        jobcore_registration::AppendSql(*transferBatch,
                                        jobcore_registration::DataSourceUpdate(sent->second, fileObjectId));
    } catch (const GfxExceptionBase& caught) {
        return Fail_(operation, caught.getErrorMessage());
    }
    return 0;
}
