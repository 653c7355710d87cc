/*
 * Builds and reads batch lists. Each helper accepts either the holder or the SqlList itself, and
 * AppendSql creates the list when a holder lacks one.
 */
#include "registration/SqlBatch.h"

#include "dav/GfxNode.h"

namespace jobcore_registration {

namespace {
constexpr const char* kListName = "SqlList";
}

std::unique_ptr<GfxNode> NewBatchList() {
    auto batch = std::make_unique<GfxNodeEx>();
    batch->spawn(kListName);
    return batch;
}

GfxNode* SqlListOf(GfxNode& batch) {
    // The name is checked first, so a list passed in directly is used as it is.
    if (batch.getName() == kListName) return &batch;
    return batch.getChild(kListName);
}

void AppendSql(GfxNode& batch, const std::string& statement) {
    GfxNode* list = SqlListOf(batch);
    if (list == nullptr) list = batch.spawn(kListName);
    list->spawn("Sql")->setAttr("value", statement);
}

int StatementCount(GfxNode& batch) {
    const GfxNode* list = SqlListOf(batch);
    return list != nullptr ? list->getChildSize() : 0;
}

}  // namespace jobcore_registration
