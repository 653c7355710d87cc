#pragma once
// Sending a batch list and getting its answer, with a failed exchange (refused batch,
// lost connection, expired session) reported as a missing answer and its reason.

#include <memory>
#include <string>

class CRequest;
class GfxNode;
class GfxNodeEx;

namespace jobcore_registration {

enum class BatchKind {
    Plain,        // execsql: each statement its own unit
    Transaction,  // execsqlTransaction: all or nothing
};

struct BatchAnswer {
    std::unique_ptr<GfxNodeEx> answer;  // null when the exchange failed
    std::string failure;                // why, when it failed
};

// Sends a copy of batch; the caller keeps its own.
BatchAnswer SendBatch(CRequest& request, BatchKind kind, const GfxNode& batch);

}  // namespace jobcore_registration
