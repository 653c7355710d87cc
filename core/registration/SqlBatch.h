#pragma once
// Batch lists: what execsql and execsqlTransaction carry. A batch is a nameless holder
// whose child "SqlList" holds one "Sql" element per statement (text in "value"), in
// the order the statements were appended.

#include <memory>
#include <string>

class GfxNode;

namespace jobcore_registration {

std::unique_ptr<GfxNode> NewBatchList();
// The batch's "SqlList", or the node itself when it is the list; null for anything else.
GfxNode* SqlListOf(GfxNode& batch);
// Appends to the list of batch (a holder or the "SqlList" itself).
void AppendSql(GfxNode& batch, const std::string& statement);
// Statements in the batch (0 for a node that is no batch).
int StatementCount(GfxNode& batch);

}  // namespace jobcore_registration
