/*
 * Reads and adds the document server's organisations, roles and users. Every user lookup shares
 * one column list and join, which gives a StoreUser its role value and its role and organisation
 * names and leaves out users whose DeleteFlag is set; userOf maps those columns in that order.
 * Organisations and roles are added by name and reuse a row of that name. addUser needs the role
 * and organisation to exist already, refuses a login that is taken, and stores only the password's
 * hash.
 */
#include "docstore/Directory.h"

#include <stdexcept>

#include "db/Sqlite.h"
#include "docstore/Passwords.h"

namespace tarnwickd::docstore {

namespace {

// The lowest id a new user gets. addUser takes the larger of this and one above the highest
// UserID, so an empty table starts at 1001 and a table whose highest id is 1500 gets 1501.
constexpr long long kFirstUserId = 1001;

// Ends in an open WHERE with a trailing space, so callers append "AND ..." or "ORDER BY ...". The
// inner joins also drop a user whose role or organisation row is missing.
constexpr std::string_view kUserColumns =
    "SELECT u.UserID, u.LoginName, u.FullName, u.PasswordHash, r.RoleValue, r.Name, o.Name "
    "FROM ds_user u JOIN ds_role r ON r.RoleID = u.RoleID "
    "JOIN ds_organization o ON o.OrganizationID = u.OrganizationID WHERE u.DeleteFlag = 0 ";

// The column indexes follow kUserColumns. A NULL text column becomes an empty string.
StoreUser userOf(const db::Statement& row) {
    return StoreUser{row.columnInt(0),
                     row.columnText(1).value_or(""),
                     row.columnText(2).value_or(""),
                     row.columnText(3).value_or(""),
                     static_cast<int>(row.columnInt(4)),
                     row.columnText(5).value_or(""),
                     row.columnText(6).value_or("")};
}

// The table and column names are pasted into the SQL text and only the name is bound, so callers
// pass fixed names only. When several rows share the name, the first row stepped is returned.
std::optional<long long> idByName(db::Connection& connection, std::string_view table, std::string_view idColumn,
                                  std::string_view name) {
    auto statement = connection.prepare("SELECT " + std::string(idColumn) + " FROM " + std::string(table) +
                                        " WHERE Name = ?");
    statement.bind(1, name);
    if (!statement.step()) return std::nullopt;
    return statement.columnInt(0);
}

}  // namespace

std::optional<StoreUser> findUserByLogin(db::Connection& connection, std::string_view login) {
    const auto statement = connection.cached(std::string(kUserColumns) + "AND u.LoginName = ?");
    statement->bind(1, login);
    if (!statement->step()) return std::nullopt;
    return userOf(*statement);
}

std::optional<StoreUser> findUserById(db::Connection& connection, long long id) {
    const auto statement = connection.cached(std::string(kUserColumns) + "AND u.UserID = ?");
    statement->bind(1, id);
    if (!statement->step()) return std::nullopt;
    return userOf(*statement);
}

std::vector<StoreUser> listUsers(db::Connection& connection) {
    auto statement = connection.prepare(std::string(kUserColumns) + "ORDER BY u.UserID");
    std::vector<StoreUser> users;
    while (statement.step()) users.push_back(userOf(statement));
    return users;
}

std::vector<std::string> listOrganizations(db::Connection& connection) {
    auto statement = connection.prepare("SELECT Name FROM ds_organization ORDER BY Name");
    std::vector<std::string> names;
    while (statement.step()) names.push_back(statement.columnText(0).value_or(""));
    return names;
}

long long addOrganization(db::Connection& connection, std::string_view name) {
    // A name that exists returns its id and inserts nothing.
    if (const auto existing = idByName(connection, "ds_organization", "OrganizationID", name)) return *existing;
    auto statement = connection.prepare("INSERT INTO ds_organization (Name) VALUES (?)");
    statement.bind(1, name);
    statement.step();
    return connection.lastInsertRowid();
}

long long addRole(db::Connection& connection, std::string_view name, int value) {
    // An existing role keeps its stored RoleValue even when a different value is passed.
    if (const auto existing = idByName(connection, "ds_role", "RoleID", name)) return *existing;
    auto statement = connection.prepare("INSERT INTO ds_role (Name, RoleValue) VALUES (?, ?)");
    statement.bind(1, name);
    statement.bind(2, static_cast<long long>(value));
    statement.step();
    return connection.lastInsertRowid();
}

long long addUser(db::Connection& connection, const NewUser& user) {
    // The role and organisation are looked up by name, never created here, so both must be added
    // before their users.
    const auto role = idByName(connection, "ds_role", "RoleID", user.role);
    if (!role) throw std::runtime_error("no role named \"" + user.role + "\"");
    const auto organization = idByName(connection, "ds_organization", "OrganizationID", user.organization);
    if (!organization) throw std::runtime_error("no organisation named \"" + user.organization + "\"");
    // This check ignores DeleteFlag, so the login of a deleted user stays taken.
    auto taken = connection.prepare("SELECT 1 FROM ds_user WHERE LoginName = ?");
    taken.bind(1, user.login);
    if (taken.step()) throw std::runtime_error("a user \"" + user.login + "\" exists already");

    // The inner MAX is the aggregate over the table, and COALESCE turns the empty table's NULL
    // into 0. The outer two-argument MAX then raises the result to kFirstUserId.
    auto next = connection.prepare("SELECT MAX(COALESCE(MAX(UserID), 0) + 1, ?) FROM ds_user");
    next.bind(1, kFirstUserId);
    next.step();
    const long long id = next.columnInt(0);
    auto statement = connection.prepare(
        "INSERT INTO ds_user (UserID, LoginName, FullName, PasswordHash, RoleID, OrganizationID) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    statement.bind(1, id);
    statement.bind(2, user.login);
    statement.bind(3, user.fullName);
    statement.bind(4, hashPassword(user.password));
    statement.bind(5, *role);
    statement.bind(6, *organization);
    statement.step();
    // Returns the id chosen above, because the row is inserted with an explicit UserID.
    return id;
}

}  // namespace tarnwickd::docstore
