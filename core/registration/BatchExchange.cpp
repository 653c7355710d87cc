#include "registration/BatchExchange.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"

namespace jobcore_registration {

BatchAnswer SendBatch(CRequest& request, BatchKind kind, const GfxNode& batch) {
    BatchAnswer result;
    try {
        auto copy = batch.duplicate(true);
        result.answer = kind == BatchKind::Transaction ? request.execsqlTransaction(std::move(copy))
                                                       : request.execsql(std::move(copy));
        if (!result.answer) result.failure = "一覧の取得に失敗しました。";
    } catch (const GfxExceptionBase& caught) {
        result.answer.reset();
        result.failure = caught.getErrorMessage();
    }
    return result;
}

}  // namespace jobcore_registration
