#pragma once
// Batch lists for CRequest::execsql and execsqlTransaction: a nameless holder whose
// child "SqlList" holds one "Sql" element per statement (attribute "value"), and the
// quoting every value placed into a statement passes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jobcore/Export.h"

class GfxNode;

class JOBCORE_EXPORT CSqlBatch {
public:
    // A holder with the statements in order (an empty list for none).
    static std::unique_ptr<GfxNode> Make(const std::vector<std::string>& statements);
    // Appends one statement to a holder made by Make.
    static void Append(GfxNode& batch, std::string_view statement);
    // A text literal: the value in single quotes, every single quote inside doubled.
    static std::string Quote(std::string_view value);
    // The value with every single quote doubled, for texts placed between quotes a
    // statement already writes ("LoginID='%s'").
    static std::string Escape(std::string_view value);
};
