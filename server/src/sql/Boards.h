#pragma once
// The board names of the record services and the tables behind them.

#include <string_view>

namespace tarnwickd::db {
struct TableDefinition;
}

namespace tarnwickd::sql {

// The table of a board name ("group" -> t_group, "freesizeopt" ->
// m_freesize_sizeOption, ...); a table's own name is accepted too. Null when unknown.
const db::TableDefinition* tableOfBoard(std::string_view board);

}  // namespace tarnwickd::sql
