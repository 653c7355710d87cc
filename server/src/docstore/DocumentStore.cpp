/*
 * Opens the document store, making its schema in one writing transaction at construction, and
 * checks sign-ins. An unknown login still runs a password check against a fixed decoy hash. An
 * empty or wrong password is refused, and an otherwise accepted user with a negative role gets
 * RoleRefused.
 */
#include "docstore/DocumentStore.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "docstore/StoreSchema.h"

namespace tarnwickd::docstore {

namespace {

// Verified against when the name is unknown; its password is never given.
const std::string& decoyHash() {
    static const std::string hash = hashPassword("\x01 no user signs in with this \x01");
    return hash;
}

}  // namespace

DocumentStore::DocumentStore(db::Database& database, std::filesystem::path documentsFolder)
    : m_database(database), m_documentsFolder(std::move(documentsFolder)) {
    auto connection = m_database.acquire();
    db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
    ensureStoreSchema(*connection);
    transaction.commit();
}

SignInResult DocumentStore::signIn(db::Connection& connection, std::string_view login, std::string_view password) {
    auto user = findUserByLogin(connection, login);
    if (!user) {
        (void)verifyPassword(decoyHash(), password);
        return {};
    }
    if (password.empty() || !m_verified.verify(user->login, user->passwordHash, password)) return {};
    return {user->role < 0 ? SignIn::RoleRefused : SignIn::Accepted, std::move(user)};
}

}  // namespace tarnwickd::docstore
