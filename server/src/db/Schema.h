#pragma once
// The tables of the plot database: names, columns and their SQLite types. The
// table definitions are data, so that the record services can check column names
// against them and `init` can create them.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwickd::db {

class Connection;

struct ColumnDefinition {
    std::string_view name;
    std::string_view type;  // "INTEGER" or "TEXT"
};

struct TableDefinition {
    std::string_view name;
    std::vector<ColumnDefinition> columns;  // ObjectID and the common columns first

    // The column's own spelling when the table has it (compared without regard to case).
    const ColumnDefinition* findColumn(std::string_view column) const;
};

// Every table of the database, in creation order.
const std::vector<TableDefinition>& allTables();
// The table of that name (without regard to case), or null.
const TableDefinition* findTable(std::string_view name);

// Creates every table and index in an empty database.
void createSchema(Connection& connection);

}  // namespace tarnwickd::db
