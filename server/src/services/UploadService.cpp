// ftp: stores the attachment inside the data folder's files/ and answers its path.

#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"
#include "wire/Message.h"

namespace tarnwickd::services {

namespace {

void upload(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* file = call.request.getChild("param-list/ftp-file");
    if (!file) return answer.fail(kBadRequest, "param-list/ftp-file がありません。");
    if (!call.message.attachment) return answer.fail(kBadRequest, "ファイルのデータがありません。");
    try {
        // svrTmpDir is the client's idea of a folder; files go only where the server keeps them.
        const auto stored = call.server.files.store(*call.message.attachment, file->getAttrOr("name"));
        answer.answer().setAttr("FilePath", stored.string());
    } catch (const std::exception& error) {
        answer.fail(kStorageFailed, std::string("ファイルを保存できません: ") + error.what());
    }
}

}  // namespace

void registerUploadService(ServiceRegistry& registry) {
    registry.add("BBS", "ftp", ServiceRegistry::Session::Required, upload);
}

}  // namespace tarnwickd::services
