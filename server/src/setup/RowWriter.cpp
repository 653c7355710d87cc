/*
 * Builds and runs one parameterised INSERT per call. ModifyTime is always the first column and
 * takes the server clock, followed by the given columns in order. The connection's last insert
 * rowid is returned as the new row's ObjectID.
 */
#include "setup/RowWriter.h"

#include "db/ServerClock.h"
#include "db/Sqlite.h"

namespace tarnwickd::setup {

long long insertRow(db::Connection& connection, std::string_view table,
                    std::initializer_list<std::pair<std::string_view, SeedValue>> values) {
    // For t_stamp with FileName and StampID this builds "INSERT INTO t_stamp (ModifyTime,
    // FileName, StampID) VALUES (?, ?, ?)".
    std::string columns = "ModifyTime";
    std::string placeholders = "?";
    for (const auto& [column, value] : values) {
        columns += ", " + std::string(column);
        placeholders += ", ?";
    }
    auto statement = connection.prepare("INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" +
                                        placeholders + ")");
    statement.bind(1, db::serverNow());
    // Parameter 1 is ModifyTime, so the caller's values start at index 2.
    int index = 2;
    for (const auto& [column, value] : values) {
        if (const auto* number = std::get_if<long long>(&value)) {
            statement.bind(index, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            statement.bind(index, *text);
        } else {
            // The remaining alternative, nullptr, binds SQL NULL.
            statement.bindNull(index);
        }
        ++index;
    }
    statement.step();
    // This is the rowid of the insert just stepped, which the seeders use as a foreign key in
    // later rows.
    return connection.lastInsertRowid();
}

}  // namespace tarnwickd::setup
