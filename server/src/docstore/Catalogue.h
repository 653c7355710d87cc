#pragma once
// What the document server holds: classes with their search keys and life-cycle
// states, folders, and the drawings filed in them (an entry and its deployments,
// one per filed revision; the newest is the one searches and plots see).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/DrawingSize.h"
#include "search/MatchKind.h"

namespace tarnwickd::db {
class Connection;
class Statement;
}

namespace tarnwickd::docstore {

struct StoreAttribute {
    long long id = 0;
    std::string alias;
    search::KeyType type = search::KeyType::Text;
};

struct StoreClass {
    long long id = 0;
    std::string alias;
    long long documentNoAttribute = 0;  // 0: none
    std::vector<StoreAttribute> attributes;
    std::vector<std::string> states;

    const StoreAttribute* findAttribute(std::string_view alias) const;
};

// Classes in the order they were added.
std::vector<StoreClass> listClasses(db::Connection& connection);
std::optional<StoreClass> findClass(db::Connection& connection, std::string_view alias);

struct NewClass {
    std::string alias;
    std::vector<std::pair<std::string, search::KeyType>> attributes;
    std::vector<std::string> states;
    std::string documentNoAttribute;  // the alias of the key that holds the document number
};
long long addClass(db::Connection& connection, const NewClass& added);

std::optional<long long> findFolder(db::Connection& connection, std::string_view name);
// The folder's id; made when there is none of that name.
long long addFolder(db::Connection& connection, std::string_view name);
// The first folder made, when there is one.
std::optional<std::pair<long long, std::string>> firstFolder(db::Connection& connection);

// One filed drawing file as clients see it.
struct StoredDrawing {
    long long deploymentId = 0;
    long long entryId = 0;
    long long folderId = 0;
    int revision = 0;
    std::string documentNo;
    std::string fileName;                      // as it was filed
    std::filesystem::path storedFile;          // relative to the data folder's documents/
    std::string portraitType;                  // "tiff", "pdf" or empty
    std::optional<std::filesystem::path> displayFile;  // relative, when there is one
    std::optional<drawing::Millimetres> size;  // measured when filed
};

// The select list and tables that storedDrawingOf reads, with the given joins (on
// the aliases d for the deployment and e for the entry), ending in an open WHERE
// clause (live entries) that callers continue with "AND ...".
std::string storedDrawingSelect(std::string_view joins = {});
StoredDrawing storedDrawingOf(const db::Statement& row);

std::optional<StoredDrawing> findDeployment(db::Connection& connection, long long deploymentId);
// The newest deployment of a live entry.
std::optional<StoredDrawing> findLatestOfEntry(db::Connection& connection, long long entryId);

// An entry's key values (alias, value) in the class's key order.
std::vector<std::pair<std::string, std::string>> keyValuesOf(db::Connection& connection, long long entryId);

}  // namespace tarnwickd::docstore
