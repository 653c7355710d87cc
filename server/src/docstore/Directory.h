#pragma once
// The document server's people: organisations, roles and users. Users sign in with
// their login name and password; clients know a user by the numeric UserID.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::docstore {

// The role values clients act on.
inline constexpr int kRoleAdministrator = 1;
inline constexpr int kRoleGeneral = 0;

struct StoreUser {
    long long id = 0;
    std::string login;
    std::string fullName;
    std::string passwordHash;
    int role = 0;  // negative: refused at sign-in
    std::string roleName;
    std::string organization;
};

std::optional<StoreUser> findUserByLogin(db::Connection& connection, std::string_view login);
std::optional<StoreUser> findUserById(db::Connection& connection, long long id);
// Live users ordered by UserID; organisations ordered by name.
std::vector<StoreUser> listUsers(db::Connection& connection);
std::vector<std::string> listOrganizations(db::Connection& connection);

// Adding returns the id; an organisation or role of an existing name keeps its row.
long long addOrganization(db::Connection& connection, std::string_view name);
long long addRole(db::Connection& connection, std::string_view name, int value);

struct NewUser {
    std::string login;
    std::string fullName;
    std::string password;  // stored only as its hash
    std::string role;      // a role's name
    std::string organization;
};
// Throws std::runtime_error for an unknown role or organisation, or a login that exists.
long long addUser(db::Connection& connection, const NewUser& user);

}  // namespace tarnwickd::docstore
