/*
 * Sends a copy of batch as a plain or transactional exchange, and turns both a null answer and a
 * thrown GfxExceptionBase into a BatchAnswer whose answer is null and whose failure holds the
 * reason.
 */
#include "registration/BatchExchange.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"

namespace jobcore_registration {

BatchAnswer SendBatch(CRequest& request, BatchKind kind, const GfxNode& batch) {
    BatchAnswer result;
    try {
        if (kind == BatchKind::Transaction) {
            result.answer = request.execsqlTransaction(batch.duplicate(true));
        } else {
            result.answer = request.execsql(batch.duplicate(true));
        }
        if (!result.answer) result.failure = "一覧の取得に失敗しました。";
    } catch (const GfxExceptionBase& caught) {
        result.answer.reset();
        result.failure = caught.getErrorMessage();
    }
    return result;
}

}  // namespace jobcore_registration
