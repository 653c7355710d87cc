#pragma once
// Row ownership, enforced by the database itself while a statement runs. Every
// connection gets temporary triggers on the tables whose rows belong to someone
// (policy::ownedTables): before a row is inserted, updated or deleted they compare its
// owner, before and after, with the SQL function tw_caller(). tw_caller() is the
// connection's acting owner (Connection::actingOwner), null while nobody's rows are
// being checked, so that administrators and the server's own statements pass untouched.
// A violation aborts the statement with kRowOwnerViolation as its message.

#include <optional>
#include <string_view>

namespace tarnwickd::db {

class Connection;

inline constexpr std::string_view kRowOwnerViolation = "tarnwickd: row of another user";
// The SQL function the triggers call.
inline constexpr std::string_view kCallerFunction = "tw_caller";

// Registers tw_caller(); part of every connection's set-up.
void registerCallerFunction(Connection& connection);
// Creates the triggers; the tables must exist.
void installRowOwnerTriggers(Connection& connection);

// Sets the acting owner for its lifetime (nullopt: nobody's rows are checked).
class ActingOwner {
public:
    ActingOwner(Connection& connection, std::optional<long long> owner);
    ~ActingOwner();
    ActingOwner(const ActingOwner&) = delete;
    ActingOwner& operator=(const ActingOwner&) = delete;

private:
    Connection& m_connection;
};

}  // namespace tarnwickd::db
