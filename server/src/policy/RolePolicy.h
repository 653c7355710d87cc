#pragma once
// What a general user may change, table by table. Administrators may do everything the
// clients do; general users may change the rows of their own jobs, their own
// distribution patterns and their own password, and nothing of the master data.
//
//   job tables (t_header, t_file, t_detail, t_print_sizeOption_matrix,
//   t_printer_afterProc_matrix) and t_pattern:  insert, update, delete rows whose
//                                               OwnerID is the user's ObjectID, before
//                                               and after the change
//   t_user:                                     update LoginKey (and the modification
//                                               stamp) of the user's own row
//   every other table (master data):            nothing
//
// One exception for other users' jobs: a receiving department records its receipt, so
// a general user may move a printed detail (t_detail.Status 3) to received (12) and a
// job header's t_header.OrderStatus to received (3), touching nothing else of the row
// but its modification time.
//
// Reading is open to every role, except the stored passwords of other users
// (t_user.LoginKey), which read as NULL. Table rules are checked when a statement is
// prepared (the authorizer), row ownership while it runs (db::RowOwnerCheck).

#include <optional>
#include <span>
#include <string_view>

#include "policy/Caller.h"

namespace tarnwickd::policy {

enum class RowOwnership {
    None,         // master data: general users write nothing
    OwnerColumn,  // rows whose OwnerID is the caller's
    Self,         // the caller's own row (ObjectID), t_user
};

// How a general user's writes to the table are bounded (tables compared without regard to case).
RowOwnership generalOwnership(std::string_view table);

// Whether a general user may insert into / delete from the table.
bool generalMayInsertOrDelete(std::string_view table);
// Whether a general user may set the column of the table in an update.
bool generalMayUpdateColumn(std::string_view table, std::string_view column);
// Whether a general user reads the column's stored values (false: it reads as NULL).
bool generalMayRead(std::string_view table, std::string_view column);

// Whether a general user may change the column of someone else's row of the table from
// `before` to `after` (a receipt; nullopt: the value is not an integer). Columns that do
// not change are not asked about.
bool generalMayChangeOthersRow(std::string_view table, std::string_view column, std::optional<long long> before,
                               std::optional<long long> after);

// The tables whose rows belong to someone, for the row-owner check.
struct OwnedTable {
    std::string_view table;
    std::string_view ownerColumn;  // "OwnerID", or "ObjectID" for t_user
    bool insertsAndDeletes;        // whether general users may insert and delete at all
};
std::span<const OwnedTable> ownedTables();

}  // namespace tarnwickd::policy
