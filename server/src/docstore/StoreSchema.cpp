/*
 * Creates the document store's tables and indexes in the plot database by running a fixed list of
 * CREATE ... IF NOT EXISTS statements. Running it on a database that already has them changes
 * nothing, and an existing table is left as it is even if its columns differ from the list.
 */
#include "docstore/StoreSchema.h"

#include "db/Sqlite.h"

namespace tarnwickd::docstore {

namespace {

// Each index follows the table it covers, since an index needs its table to exist. COLLATE NOCASE
// on DocumentNo and TextValue makes equality and ordering on them ignore ASCII letter case.
// ds_entry_value is WITHOUT ROWID, keyed by (EntryID, AttributeID), so an entry holds at most one
// value per attribute. A STRING key fills TextValue, and NUMBER or DATE keys can use the
// NumberValue index. The value indexes lead with AttributeID so that a search within one key can
// use them.
constexpr const char* kStatements[] = {
    "CREATE TABLE IF NOT EXISTS ds_organization (OrganizationID INTEGER PRIMARY KEY, "
    "Name TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS ds_role (RoleID INTEGER PRIMARY KEY, Name TEXT NOT NULL UNIQUE, "
    "RoleValue INTEGER NOT NULL)",
    // User ids start at 1001 so that they are not taken for the plot users' ObjectIDs.
    "CREATE TABLE IF NOT EXISTS ds_user (UserID INTEGER PRIMARY KEY, LoginName TEXT NOT NULL UNIQUE, "
    "FullName TEXT NOT NULL, PasswordHash TEXT NOT NULL, RoleID INTEGER NOT NULL REFERENCES ds_role, "
    "OrganizationID INTEGER NOT NULL REFERENCES ds_organization, DeleteFlag INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS ds_class (ClassID INTEGER PRIMARY KEY, Alias TEXT NOT NULL UNIQUE, "
    "DocumentNoAttributeID INTEGER)",
    "CREATE TABLE IF NOT EXISTS ds_attribute (AttributeID INTEGER PRIMARY KEY, "
    "ClassID INTEGER NOT NULL REFERENCES ds_class, Alias TEXT NOT NULL, DataType TEXT NOT NULL "
    "CHECK (DataType IN ('STRING', 'NUMBER', 'DATE')), UNIQUE (ClassID, Alias))",
    "CREATE TABLE IF NOT EXISTS ds_lifecycle (StateID INTEGER PRIMARY KEY, "
    "ClassID INTEGER NOT NULL REFERENCES ds_class, Alias TEXT NOT NULL, UNIQUE (ClassID, Alias))",
    "CREATE TABLE IF NOT EXISTS ds_folder (FolderID INTEGER PRIMARY KEY, Name TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS ds_entry (EntryID INTEGER PRIMARY KEY, "
    "ClassID INTEGER NOT NULL REFERENCES ds_class, FolderID INTEGER NOT NULL REFERENCES ds_folder, "
    "DocumentNo TEXT NOT NULL COLLATE NOCASE, Status TEXT NOT NULL DEFAULT '', OwnerID INTEGER, "
    "LatestDeploymentID INTEGER, DeleteFlag INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS ix_ds_entry_document ON ds_entry (FolderID, DocumentNo)",
    "CREATE TABLE IF NOT EXISTS ds_entry_value (EntryID INTEGER NOT NULL REFERENCES ds_entry, "
    "AttributeID INTEGER NOT NULL REFERENCES ds_attribute, TextValue TEXT COLLATE NOCASE, NumberValue REAL, "
    "PRIMARY KEY (EntryID, AttributeID)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS ix_ds_value_text ON ds_entry_value (AttributeID, TextValue)",
    "CREATE INDEX IF NOT EXISTS ix_ds_value_number ON ds_entry_value (AttributeID, NumberValue)",
    "CREATE TABLE IF NOT EXISTS ds_deployment (DeploymentID INTEGER PRIMARY KEY, "
    "EntryID INTEGER NOT NULL REFERENCES ds_entry, Revision INTEGER NOT NULL, FileName TEXT NOT NULL, "
    "StoredFile TEXT NOT NULL, PortraitType TEXT NOT NULL DEFAULT '', DisplayFile TEXT, "
    "Xmm INTEGER, Ymm INTEGER, ImportTime TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS ix_ds_deployment_entry ON ds_deployment (EntryID)",
};

}  // namespace

// Runs the statements one by one in array order through connection.exec; nothing here groups them
// in a transaction.
void ensureStoreSchema(db::Connection& connection) {
    for (const char* statement : kStatements) connection.exec(statement);
}

}  // namespace tarnwickd::docstore
