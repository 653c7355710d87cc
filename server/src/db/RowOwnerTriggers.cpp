/*
 * Enforces row ownership with temporary triggers that read the acting owner through an SQL
 * function. registerCallerFunction binds that function to the Connection's actingOwner slot;
 * installRowOwnerTriggers creates BEFORE INSERT, UPDATE and DELETE triggers on each owned table
 * that abort with kRowOwnerViolation when the owner column is not the caller; ActingOwner sets the
 * slot for its lifetime. With no owner set the function gives NULL and the WHEN clause keeps each
 * trigger from firing.
 */
#include "db/RowOwnerTriggers.h"

#include "db/Sqlite.h"
#include "policy/RolePolicy.h"

namespace tarnwickd::db {

namespace {

void callerFunction(sqlite3_context* context, int, sqlite3_value**) {
    // Reads through the pointer given at registration, so each call sees the owner set at that
    // moment, not at registration.
    const auto* owner = static_cast<const std::optional<long long>*>(sqlite3_user_data(context));
    if (owner->has_value()) {
        sqlite3_result_int64(context, **owner);
    } else {
        sqlite3_result_null(context);
    }
}

std::string trigger(std::string_view table, std::string_view event, std::string_view condition) {
    const std::string name = "tw_owner_" + std::string(table) + "_" + std::string(event);
    // IS NOT treats NULL as a value, so with caller 42 a row whose owner column is NULL differs
    // and aborts.
    return "CREATE TEMP TRIGGER " + name + " BEFORE " + std::string(event) + " ON main." + std::string(table) +
           " WHEN " + std::string(kCallerFunction) + "() IS NOT NULL AND (" + std::string(condition) +
           ") BEGIN SELECT RAISE(ABORT, '" + std::string(kRowOwnerViolation) + "'); END;";
}

}  // namespace

void registerCallerFunction(Connection& connection) {
    // Innocuous: it only reads a number, so triggers may call it with an untrusted schema.
    const int result =
        sqlite3_create_function_v2(connection.raw(), std::string(kCallerFunction).c_str(), 0,
                                   SQLITE_UTF8 | SQLITE_INNOCUOUS, &connection.actingOwner(), callerFunction, nullptr,
                                   nullptr, nullptr);
    if (result != SQLITE_OK) throw SqliteError(result, connection.lastError());
}

void installRowOwnerTriggers(Connection& connection) {
    const std::string caller = std::string(kCallerFunction) + "()";
    std::string sql;
    for (const auto& owned : policy::ownedTables()) {
        const std::string oldOwner = "OLD." + std::string(owned.ownerColumn) + " IS NOT " + caller;
        const std::string newOwner = "NEW." + std::string(owned.ownerColumn) + " IS NOT " + caller;
        sql += trigger(owned.table, "INSERT", newOwner);
        // An update checks both sides: it aborts when the old row is not the caller's or the new
        // row would not be.
        sql += trigger(owned.table, "UPDATE", oldOwner + " OR " + newOwner);
        sql += trigger(owned.table, "DELETE", oldOwner);
    }
    // TEMP triggers belong to this connection alone, so each connection needs its own install.
    connection.exec(sql);
}

ActingOwner::ActingOwner(Connection& connection, std::optional<long long> owner) : m_connection(connection) {
    // Everything the connection runs while this object lives is checked against owner; nullopt
    // turns the checks off.
    m_connection.actingOwner() = owner;
}

// Resetting makes the function return NULL again, so the triggers stop checking.
ActingOwner::~ActingOwner() { m_connection.actingOwner().reset(); }

}  // namespace tarnwickd::db
