#pragma once
// The document store as the services see it: the database that holds its tables
// (made at start when a data folder has none yet), the folder of filed drawings,
// and the remembered sign-ins.

#include <filesystem>
#include <optional>
#include <string_view>

#include "docstore/Directory.h"
#include "docstore/Passwords.h"

namespace tarnwickd::db {
class Database;
class Connection;
}  // namespace tarnwickd::db

namespace tarnwickd::docstore {

enum class SignIn { Accepted, Refused, RoleRefused };

struct SignInResult {
    SignIn outcome = SignIn::Refused;
    std::optional<StoreUser> user;  // set unless refused
};

class DocumentStore {
public:
    DocumentStore(db::Database& database, std::filesystem::path documentsFolder);

    db::Database& database() noexcept { return m_database; }
    const std::filesystem::path& documentsFolder() const noexcept { return m_documentsFolder; }

    // Checks a login name and password. An unknown name costs as much as a wrong
    // password, so that the answer time does not tell which names exist.
    SignInResult signIn(db::Connection& connection, std::string_view login, std::string_view password);

private:
    db::Database& m_database;
    std::filesystem::path m_documentsFolder;
    VerifiedPasswords m_verified;
};

}  // namespace tarnwickd::docstore
