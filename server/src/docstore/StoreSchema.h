#pragma once
// The document store's tables, in the plot database beside the plot tables. Their
// names begin with "ds_", and client SQL may not reach them (the password hashes
// live here).
//
//   ds_organization  OrganizationID, Name
//   ds_role          RoleID, Name, RoleValue (1 administrator, 0 general user,
//                    negative: refused at sign-in)
//   ds_user          UserID (the numeric id clients see after "USR:"), LoginName,
//                    FullName, PasswordHash (argon2id, salted), RoleID, OrganizationID
//   ds_class         ClassID, Alias, DocumentNoAttributeID (the key that holds an
//                    entry's document number)
//   ds_attribute     AttributeID, ClassID, Alias, DataType (STRING, NUMBER, DATE)
//   ds_lifecycle     StateID, ClassID, Alias: the states an entry of the class can be in
//   ds_folder        FolderID, Name
//   ds_entry         EntryID, ClassID, FolderID, DocumentNo, Status, LatestDeploymentID
//   ds_entry_value   EntryID, AttributeID, TextValue, NumberValue: an entry's keys
//   ds_deployment    DeploymentID, EntryID, Revision, FileName, StoredFile (relative
//                    to the data folder's documents/), PortraitType, DisplayFile,
//                    Xmm, Ymm (measured when filed)

#include <string_view>

namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::docstore {

inline constexpr std::string_view kStoreTablePrefix = "ds_";

// Creates whatever tables and indexes are missing (older data folders have none).
void ensureStoreSchema(db::Connection& connection);

// The three key types and how a value of each is stored and compared.
inline constexpr std::string_view kTypeString = "STRING";
inline constexpr std::string_view kTypeNumber = "NUMBER";
inline constexpr std::string_view kTypeDate = "DATE";

}  // namespace tarnwickd::docstore
