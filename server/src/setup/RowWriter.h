#pragma once
// Inserts rows with bound values: what `init` seeds the database with.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::setup {

using SeedValue = std::variant<std::nullptr_t, long long, std::string>;

// Inserts one row; the common columns take their defaults. Returns its ObjectID.
long long insertRow(db::Connection& connection, std::string_view table,
                    std::initializer_list<std::pair<std::string_view, SeedValue>> values);

}  // namespace tarnwickd::setup
