/*
 * Implements the general-user rules as lookups in one fixed list of owned tables. generalOwnership
 * sorts a table into one of three kinds, and the insert/delete and column-update checks follow
 * from that kind. Reads and the receipt exception for other users' rows are decided by name
 * comparisons alone. Every name comparison ignores case, and ownedTables hands the same list to
 * the row-owner check.
 */
#include "policy/RolePolicy.h"

#include <strings.h>

#include <array>

namespace tarnwickd::policy {

namespace {

// The length test is needed because strncasecmp over a.size() bytes alone would let "t_file" match
// "t_filex".
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The six tables keyed by OwnerID allow inserts and deletes; t_user is keyed by ObjectID and is
// update-only, which generalOwnership turns into Self.
constexpr std::array<OwnedTable, 7> kOwnedTables{{
    {"t_header", "OwnerID", true},
    {"t_file", "OwnerID", true},
    {"t_detail", "OwnerID", true},
    {"t_print_sizeOption_matrix", "OwnerID", true},
    {"t_printer_afterProc_matrix", "OwnerID", true},
    {"t_pattern", "OwnerID", true},
    {"t_user", "ObjectID", false},
}};

// A nullptr result means the table is master data.
const OwnedTable* findOwned(std::string_view table) {
    for (const auto& owned : kOwnedTables) {
        if (sameName(owned.table, table)) return &owned;
    }
    return nullptr;
}

}  // namespace

RowOwnership generalOwnership(std::string_view table) {
    const OwnedTable* owned = findOwned(table);
    if (!owned) return RowOwnership::None;
    // For example, "T_PATTERN" gives OwnerColumn, "t_user" gives Self and "t_printer" gives None.
    return owned->insertsAndDeletes ? RowOwnership::OwnerColumn : RowOwnership::Self;
}

bool generalMayInsertOrDelete(std::string_view table) { return generalOwnership(table) == RowOwnership::OwnerColumn; }

bool generalMayUpdateColumn(std::string_view table, std::string_view column) {
    switch (generalOwnership(table)) {
        case RowOwnership::OwnerColumn:
            return true;
        case RowOwnership::Self:
            // On t_user only the password and the modification stamp pass: "loginkey" is allowed,
            // "IsAdmin" is refused.
            return sameName(column, "LoginKey") || sameName(column, "ModifyTime") || sameName(column, "ModifyID");
        case RowOwnership::None:
            break;
    }
    return false;
}

bool generalMayRead(std::string_view table, std::string_view column) {
    // Only t_user.LoginKey is hidden; every other column of every table reads.
    return !(sameName(table, "t_user") && sameName(column, "LoginKey"));
}

bool generalMayChangeOthersRow(std::string_view table, std::string_view column, std::optional<long long> before,
                               std::optional<long long> after) {
    // The receipt's statuses, as the clients write them.
    constexpr long long kPrintedDetail = 3;
    constexpr long long kReceivedDetail = 12;
    constexpr long long kReceivedOrder = 3;
    // The stamp may change on the two receipt tables so that a receipt can record its time; on any
    // other table it is refused.
    if (sameName(column, "ModifyTime")) return sameName(table, "t_detail") || sameName(table, "t_header");
    if (sameName(table, "t_detail") && sameName(column, "Status")) {
        // Both ends must match, and nullopt never equals a number: 3 to 12 passes, 5 to 12 fails.
        return before == kPrintedDetail && after == kReceivedDetail;
    }
    // Only the new value is tested here, so a header in any OrderStatus may move to 3.
    if (sameName(table, "t_header") && sameName(column, "OrderStatus")) return after == kReceivedOrder;
    return false;
}

std::span<const OwnedTable> ownedTables() { return kOwnedTables; }

}  // namespace tarnwickd::policy
