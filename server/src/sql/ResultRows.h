#pragma once
// Rows as the answers carry them: column name and value, a missing value for NULL.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwickd::db {
class Statement;
}

namespace tarnwickd::sql {

using ResultRow = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Steps the statement to its end and appends every row it yields.
void collectRows(db::Statement& statement, std::vector<ResultRow>& rows);

}  // namespace tarnwickd::sql
