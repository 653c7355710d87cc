/*
 * Builds the batches CRequest's SQL services take. Make puts one "SqlList" under a fresh element
 * and adds each statement as a "Sql" element carrying a value attribute. Append reuses that list
 * or creates it, and Quote and Escape produce literal text with inner single quotes doubled.
 */
#include "jobcore/CSqlBatch.h"

#include "dav/GfxNode.h"
#include "protocol/SqlLiteral.h"

std::unique_ptr<GfxNode> CSqlBatch::Make(const std::vector<std::string>& statements) {
    auto batch = std::make_unique<GfxNode>(GfxNode::kElement);
    batch->spawn("SqlList");
    for (const auto& statement : statements) Append(*batch, statement);
    return batch;
}

void CSqlBatch::Append(GfxNode& batch, std::string_view statement) {
    GfxNode* list = batch.getChild("SqlList");
    if (list == nullptr) list = batch.spawn("SqlList");
    list->spawn("Sql")->setAttr("value", statement);
}

std::string CSqlBatch::Quote(std::string_view value) { return jobcore_protocol::quoteSqlText(value); }

std::string CSqlBatch::Escape(std::string_view value) {
    const std::string quoted = jobcore_protocol::quoteSqlText(value);
    // Strips the outer quotes quoteSqlText added: "it's" becomes "'it''s'" and then "it''s".
    return quoted.substr(1, quoted.size() - 2);
}
