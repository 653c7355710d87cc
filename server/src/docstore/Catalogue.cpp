/*
 * Reads and writes the document store's catalogue: classes with their attributes and lifecycle
 * states, folders, and stored drawings, each of which is a deployment joined to its entry.
 * storedDrawingSelect fixes the column order that storedDrawingOf reads by position, and the
 * finders append their own conditions to it. Lookups that repeat use the connection's cached
 * statements, while one-off and writing statements are prepared each time.
 */
#include "docstore/Catalogue.h"

#include <stdexcept>

#include "db/Sqlite.h"
#include "docstore/KeyValues.h"

namespace tarnwickd::docstore {

std::string storedDrawingSelect(std::string_view joins) {
    // The text ends in "WHERE e.DeleteFlag = 0 " with a trailing space, so callers can append "AND
    // ..." directly and deleted entries never match. Extra joins go between the entry join and
    // WHERE.
    return "SELECT d.DeploymentID, d.EntryID, e.FolderID, d.Revision, e.DocumentNo, d.FileName, d.StoredFile, "
           "d.PortraitType, d.DisplayFile, d.Xmm, d.Ymm FROM ds_deployment d JOIN ds_entry e ON e.EntryID = d.EntryID " +
           std::string(joins) + " WHERE e.DeleteFlag = 0 ";
}

StoredDrawing storedDrawingOf(const db::Statement& row) {
    StoredDrawing drawing;
    // Indices 0 to 10 follow the select list in storedDrawingSelect, so the two must change
    // together.
    drawing.deploymentId = row.columnInt(0);
    drawing.entryId = row.columnInt(1);
    drawing.folderId = row.columnInt(2);
    drawing.revision = static_cast<int>(row.columnInt(3));
    // NULL texts become empty strings, while displayFile and size stay unset when their columns
    // are NULL.
    drawing.documentNo = row.columnText(4).value_or("");
    drawing.fileName = row.columnText(5).value_or("");
    drawing.storedFile = row.columnText(6).value_or("");
    drawing.portraitType = row.columnText(7).value_or("");
    if (auto display = row.columnText(8)) drawing.displayFile = std::filesystem::path(*display);
    // A size needs both Xmm and Ymm; if either is NULL the size stays unset rather than holding a
    // zero.
    if (row.columnText(9) && row.columnText(10)) {
        drawing.size = drawing::Millimetres{static_cast<int>(row.columnInt(9)), static_cast<int>(row.columnInt(10))};
    }
    return drawing;
}

namespace {

std::optional<StoredDrawing> firstDrawing(db::Statement& statement) {
    // Only the first row is read.
    if (!statement.step()) return std::nullopt;
    return storedDrawingOf(statement);
}

void loadKeysAndStates(db::Connection& connection, StoreClass& storeClass) {
    // The attribute and state queries are separate texts, so each has its own cached statement.
    // Both are read to the end before this function returns.
    const auto attributes = connection.cached(
        "SELECT AttributeID, Alias, DataType FROM ds_attribute WHERE ClassID = ? ORDER BY AttributeID");
    attributes->bind(1, storeClass.id);
    while (attributes->step()) {
        // A DataType that keyTypeOf does not recognise is kept as a Text key rather than rejected.
        const auto type = keyTypeOf(attributes->columnText(2).value_or(""));
        storeClass.attributes.push_back(
            {attributes->columnInt(0), attributes->columnText(1).value_or(""), type.value_or(search::KeyType::Text)});
    }
    const auto states = connection.cached("SELECT Alias FROM ds_lifecycle WHERE ClassID = ? ORDER BY StateID");
    states->bind(1, storeClass.id);
    while (states->step()) storeClass.states.push_back(states->columnText(0).value_or(""));
}

}  // namespace

const StoreAttribute* StoreClass::findAttribute(std::string_view wanted) const {
    // An exact, case-sensitive match on the alias.
    for (const auto& attribute : attributes) {
        if (attribute.alias == wanted) return &attribute;
    }
    return nullptr;
}

std::vector<StoreClass> listClasses(db::Connection& connection) {
    auto statement =
        connection.prepare("SELECT ClassID, Alias, COALESCE(DocumentNoAttributeID, 0) FROM ds_class ORDER BY ClassID");
    std::vector<StoreClass> classes;
    while (statement.step()) {
        // COALESCE turns a class without a document-number attribute into 0. Keys and states are
        // filled in afterwards, once the class rows have been read to the end.
        classes.push_back({statement.columnInt(0), statement.columnText(1).value_or(""), statement.columnInt(2), {}, {}});
    }
    for (auto& storeClass : classes) loadKeysAndStates(connection, storeClass);
    return classes;
}

std::optional<StoreClass> findClass(db::Connection& connection, std::string_view alias) {
    const auto statement =
        connection.cached("SELECT ClassID, Alias, COALESCE(DocumentNoAttributeID, 0) FROM ds_class WHERE Alias = ?");
    statement->bind(1, alias);
    if (!statement->step()) return std::nullopt;
    StoreClass found{statement->columnInt(0), statement->columnText(1).value_or(""), statement->columnInt(2), {}, {}};
    loadKeysAndStates(connection, found);
    return found;
}

long long addClass(db::Connection& connection, const NewClass& added) {
    // The class row goes in first so that its new ClassID can be bound into every attribute and
    // state row.
    auto insertClass = connection.prepare("INSERT INTO ds_class (Alias) VALUES (?)");
    insertClass.bind(1, added.alias);
    insertClass.step();
    const long long classId = connection.lastInsertRowid();
    std::optional<long long> documentNoAttribute;
    for (const auto& [alias, type] : added.attributes) {
        auto insert = connection.prepare("INSERT INTO ds_attribute (ClassID, Alias, DataType) VALUES (?, ?, ?)");
        insert.bind(1, classId);
        insert.bind(2, alias);
        insert.bind(3, dataTypeName(type));
        insert.step();
        // Remembers the AttributeID of the key named as the document number; if two keys share
        // that alias, the later one wins.
        if (alias == added.documentNoAttribute) documentNoAttribute = connection.lastInsertRowid();
    }
    for (const auto& state : added.states) {
        auto insert = connection.prepare("INSERT INTO ds_lifecycle (ClassID, Alias) VALUES (?, ?)");
        insert.bind(1, classId);
        insert.bind(2, state);
        insert.step();
    }
    // A document-number key that none of the added attributes names is an error, raised after the
    // rows above have been written.
    if (!added.documentNoAttribute.empty() && !documentNoAttribute) {
        throw std::runtime_error("the class has no key \"" + added.documentNoAttribute + "\"");
    }
    if (documentNoAttribute) {
        // The link is written last because the attribute's ID exists only after its insert.
        auto update = connection.prepare("UPDATE ds_class SET DocumentNoAttributeID = ? WHERE ClassID = ?");
        update.bind(1, *documentNoAttribute);
        update.bind(2, classId);
        update.step();
    }
    return classId;
}

std::optional<long long> findFolder(db::Connection& connection, std::string_view name) {
    auto statement = connection.prepare("SELECT FolderID FROM ds_folder WHERE Name = ?");
    statement.bind(1, name);
    if (!statement.step()) return std::nullopt;
    return statement.columnInt(0);
}

long long addFolder(db::Connection& connection, std::string_view name) {
    // An existing folder of that name is returned instead of inserting a second row.
    if (const auto existing = findFolder(connection, name)) return *existing;
    auto statement = connection.prepare("INSERT INTO ds_folder (Name) VALUES (?)");
    statement.bind(1, name);
    statement.step();
    return connection.lastInsertRowid();
}

std::optional<std::pair<long long, std::string>> firstFolder(db::Connection& connection) {
    // The folder with the lowest FolderID, or nullopt when there are no folders.
    auto statement = connection.prepare("SELECT FolderID, Name FROM ds_folder ORDER BY FolderID LIMIT 1");
    if (!statement.step()) return std::nullopt;
    return std::pair{statement.columnInt(0), statement.columnText(1).value_or("")};
}

std::optional<StoredDrawing> findDeployment(db::Connection& connection, long long deploymentId) {
    const auto statement = connection.cached(storedDrawingSelect() + "AND d.DeploymentID = ?");
    statement->bind(1, deploymentId);
    return firstDrawing(*statement);
}

std::optional<StoredDrawing> findLatestOfEntry(db::Connection& connection, long long entryId) {
    // Only the deployment that the entry marks as its latest matches, and nothing matches when the
    // entry is deleted.
    const auto statement = connection.cached(storedDrawingSelect() +
                                             "AND e.EntryID = ? AND d.DeploymentID = e.LatestDeploymentID");
    statement->bind(1, entryId);
    return firstDrawing(*statement);
}

std::vector<std::pair<std::string, std::string>> keyValuesOf(db::Connection& connection, long long entryId) {
    // Values come in attribute order, with a NULL TextValue read as an empty string.
    const auto statement = connection.cached(
        "SELECT a.Alias, v.TextValue FROM ds_entry_value v JOIN ds_attribute a ON a.AttributeID = v.AttributeID "
        "WHERE v.EntryID = ? ORDER BY v.AttributeID");
    statement->bind(1, entryId);
    std::vector<std::pair<std::string, std::string>> values;
    while (statement->step()) {
        values.emplace_back(statement->columnText(0).value_or(""), statement->columnText(1).value_or(""));
    }
    return values;
}

}  // namespace tarnwickd::docstore
