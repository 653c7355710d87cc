/*
 * Files one drawing into the document store. It checks and measures the file, then resolves class,
 * folder, state and key values into a Placement. It copies the file into a fresh folder under the
 * documents folder. Then, in one writing transaction, it finds or makes the entry, writes its key
 * values, adds a deployment with the next revision and points the entry at it. FiledCopy ties the
 * copied file to that transaction: its destructor removes the copy unless keep() runs after
 * commit.
 */
#include "docstore/DocumentImport.h"

#include <algorithm>
#include <map>

#include "db/Database.h"
#include "db/ServerClock.h"
#include "db/Sqlite.h"
#include "db/Transaction.h"
#include "docstore/KeyValues.h"
#include "services/FileStore.h"
#include "util/RandomId.h"
#include "util/TimeStamp.h"

namespace tarnwickd::docstore {

namespace fs = std::filesystem;

namespace {

// Values are keyed by AttributeID, so a key given twice keeps the last value. Request values are
// written after the document number, so an explicit value for the document-number key overrides
// it.
struct Placement {
    StoreClass storeClass;
    long long folderId = 0;
    std::string status;
    std::map<long long, StoredValue> values;  // by AttributeID
};

// An empty alias takes the first class in the order they were added. A named class that does not
// exist is an ImportError.
StoreClass classOf(db::Connection& connection, const std::string& alias) {
    if (!alias.empty()) {
        auto found = findClass(connection, alias);
        if (!found) throw ImportError("the document store has no class \"" + alias + "\"");
        return std::move(*found);
    }
    auto classes = listClasses(connection);
    if (classes.empty()) throw ImportError("the document store has no class yet");
    return std::move(classes.front());
}

long long folderOf(db::Connection& connection, const std::string& name) {
    // A named folder is made when missing, so an unknown name files into a new folder rather than
    // failing. An empty name takes the first folder and fails only when there is none.
    if (!name.empty()) return addFolder(connection, name);
    const auto first = firstFolder(connection);
    if (!first) throw ImportError("the document store has no folder yet: name one");
    return first->first;
}

// Where, under which state and with which key values the drawing goes.
Placement placementOf(db::Connection& connection, const ImportRequest& request, const std::string& documentNo) {
    Placement placement{classOf(connection, request.classAlias), folderOf(connection, request.folderName), {}, {}};
    const StoreClass& storeClass = placement.storeClass;
    placement.status = request.status;
    // An empty status takes the class's first state. A class with no states leaves the status
    // empty and skips the check. Any other status must be one of the class's states: with states
    // Draft and Issued, "Void" throws.
    if (placement.status.empty() && !storeClass.states.empty()) placement.status = storeClass.states.front();
    if (!placement.status.empty() && std::find(storeClass.states.begin(), storeClass.states.end(),
                                               placement.status) == storeClass.states.end()) {
        throw ImportError("the class \"" + storeClass.alias + "\" has no state \"" + placement.status + "\"");
    }
    // 0 means the class has no document-number key, so none is written.
    if (storeClass.documentNoAttribute != 0) {
        placement.values[storeClass.documentNoAttribute] = StoredValue{documentNo, std::nullopt};
    }
    for (const auto& [alias, text] : request.values) {
        const StoreAttribute* attribute = storeClass.findAttribute(alias);
        if (!attribute) throw ImportError("the class \"" + storeClass.alias + "\" has no key \"" + alias + "\"");
        // Converts the text to the stored form for the key's type. Text that does not convert
        // throws an ImportError naming the type.
        auto value = storedValueOf(attribute->type, text);
        if (!value) {
            throw ImportError("\"" + text + "\" is no " + std::string(dataTypeName(attribute->type)) + " value for \"" +
                              alias + "\"");
        }
        placement.values[attribute->id] = std::move(*value);
    }
    return placement;
}

// Removes a copied drawing again unless the filing went through.
class FiledCopy {
public:
    // Makes the documents folder when needed. It then tries up to eight folder names of the form
    // date-randomhex; create_directory returns false for a name that exists, so a collision simply
    // tries another. After eight failures the import is refused.
    FiledCopy(const fs::path& documentsFolder, const fs::path& source) {
        fs::create_directories(documentsFolder);
        const std::string name = services::FileStore::plainFileName(source.filename().string());
        for (int attempt = 0; attempt < 8 && m_folder.empty(); ++attempt) {
            const fs::path folder = documentsFolder / (util::localTimeText("%Y%m%d") + "-" + util::randomHex(16));
            if (fs::create_directory(folder)) m_folder = folder;
        }
        if (m_folder.empty()) throw ImportError("no fresh folder could be made in " + documentsFolder.string());
        // The path is relative to the documents folder (the new folder's name, then the file
        // name), as storedFile and displayFile are stored.
        m_relative = fs::path(m_folder.filename()) / name;
        fs::copy_file(source, m_folder / name);
    }
    // remove_all takes an error_code so the destructor cannot throw while unwinding from a failed
    // import.
    ~FiledCopy() {
        if (!m_kept) {
            std::error_code ignored;
            fs::remove_all(m_folder, ignored);
        }
    }
    // Not copyable, so a single object owns the removal of the folder.
    FiledCopy(const FiledCopy&) = delete;
    FiledCopy& operator=(const FiledCopy&) = delete;

    const fs::path& relative() const { return m_relative; }
    void keep() { m_kept = true; }

private:
    fs::path m_folder;
    fs::path m_relative;
    bool m_kept = false;
};

// The live entry of that document number in that class and folder, and its newest revision.
std::optional<std::pair<long long, int>> existingEntry(db::Connection& connection, const Placement& placement,
                                                       const std::string& documentNo) {
    // The LEFT JOIN keeps an entry without deployments, and COALESCE makes its revision 0 so the
    // next one is 1. Deleted entries are skipped, so re-filing a deleted number makes a new entry.
    // When several live entries match, the one with the lowest EntryID is used.
    auto statement = connection.prepare(
        "SELECT e.EntryID, COALESCE(MAX(d.Revision), 0) FROM ds_entry e LEFT JOIN ds_deployment d "
        "ON d.EntryID = e.EntryID WHERE e.FolderID = ? AND e.ClassID = ? AND e.DocumentNo = ? "
        "AND e.DeleteFlag = 0 GROUP BY e.EntryID ORDER BY e.EntryID LIMIT 1");
    statement.bind(1, placement.folderId);
    statement.bind(2, placement.storeClass.id);
    statement.bind(3, documentNo);
    if (!statement.step()) return std::nullopt;
    return std::pair{statement.columnInt(0), static_cast<int>(statement.columnInt(1))};
}

long long insertEntry(db::Connection& connection, const Placement& placement, const std::string& documentNo,
                      long long ownerId) {
    auto statement = connection.prepare(
        "INSERT INTO ds_entry (ClassID, FolderID, DocumentNo, Status, OwnerID) VALUES (?, ?, ?, ?, ?)");
    statement.bind(1, placement.storeClass.id);
    statement.bind(2, placement.folderId);
    statement.bind(3, documentNo);
    statement.bind(4, placement.status);
    statement.bind(5, ownerId);
    statement.step();
    return connection.lastInsertRowid();
}

// Only the keys in this placement are written, so on re-filing other keys keep their rows. The
// prepared statement is reset before each reuse, and NumberValue is NULL for values without a
// number.
void writeValues(db::Connection& connection, long long entryId, const Placement& placement) {
    auto statement = connection.prepare(
        "INSERT OR REPLACE INTO ds_entry_value (EntryID, AttributeID, TextValue, NumberValue) VALUES (?, ?, ?, ?)");
    for (const auto& [attributeId, value] : placement.values) {
        statement.reset();
        statement.bind(1, entryId);
        statement.bind(2, attributeId);
        statement.bind(3, value.text);
        if (value.number) {
            statement.bind(4, *value.number);
        } else {
            statement.bindNull(4);
        }
        statement.step();
    }
}

// Sizes are stored as whole millimetres, and a drawing without a size gets NULL in both columns.
// ImportTime comes from the server clock.
long long insertDeployment(db::Connection& connection, const StoredDrawing& drawing) {
    auto statement = connection.prepare(
        "INSERT INTO ds_deployment (EntryID, Revision, FileName, StoredFile, PortraitType, DisplayFile, Xmm, Ymm, "
        "ImportTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    statement.bind(1, drawing.entryId);
    statement.bind(2, static_cast<long long>(drawing.revision));
    statement.bind(3, drawing.fileName);
    statement.bind(4, drawing.storedFile.string());
    statement.bind(5, drawing.portraitType);
    if (drawing.displayFile) {
        statement.bind(6, drawing.displayFile->string());
    } else {
        statement.bindNull(6);
    }
    if (drawing.size) {
        statement.bind(7, static_cast<long long>(drawing.size->width));
        statement.bind(8, static_cast<long long>(drawing.size->height));
    } else {
        statement.bindNull(7);
        statement.bindNull(8);
    }
    statement.bind(9, db::serverNow());
    statement.step();
    return connection.lastInsertRowid();
}

// Setting Status here means re-filing with another state also changes the entry's state.
void makeNewest(db::Connection& connection, long long entryId, long long deploymentId, const std::string& status) {
    auto statement = connection.prepare("UPDATE ds_entry SET LatestDeploymentID = ?, Status = ? WHERE EntryID = ?");
    statement.bind(1, deploymentId);
    statement.bind(2, status);
    statement.bind(3, entryId);
    statement.step();
}

}  // namespace

ImportedDrawing importDrawing(db::Database& database, const fs::path& documentsFolder, const ImportRequest& request) {
    std::error_code error;
    // The error_code overload makes a missing or unreachable path report false instead of
    // throwing.
    if (!fs::is_regular_file(request.file, error)) throw ImportError(request.file.string() + " is no readable file");
    const drawing::DrawingKind kind = drawing::kindOfFile(request.file);
    StoredDrawing drawing;
    // Only measurable kinds are measured. A failed measurement refuses the import before the
    // database or documents folder is touched.
    if (kind != drawing::DrawingKind::Other) {
        const drawing::Measurement measured = drawing::measureDrawing(request.file);
        if (!measured.size) throw ImportError(request.file.string() + " cannot be measured: " + measured.problem);
        drawing.size = measured.size;
        drawing.portraitType = drawing::portraitTypeOf(kind);
    }
    // An empty document number takes the file name's stem: "A-100.tif" gives "A-100".
    drawing.documentNo = request.documentNo.empty() ? request.file.stem().string() : request.documentNo;
    drawing.fileName = services::FileStore::plainFileName(request.file.filename().string());

    auto connection = database.acquire();
    db::Transaction transaction(database, *connection, db::Transaction::Kind::Writing);
    const Placement placement = placementOf(*connection, request, drawing.documentNo);
    // The copy is made only after the placement has been resolved, so a bad class, state or key
    // never copies a file.
    FiledCopy copy(documentsFolder, request.file);
    drawing.storedFile = copy.relative();
    // For measured kinds, the display file is the same stored copy.
    if (kind != drawing::DrawingKind::Other) drawing.displayFile = copy.relative();
    drawing.folderId = placement.folderId;

    const auto existing = existingEntry(*connection, placement, drawing.documentNo);
    drawing.entryId = existing ? existing->first : insertEntry(*connection, placement, drawing.documentNo, request.ownerId);
    // An existing entry whose newest revision is 3 gets 4, and a new entry gets 1.
    drawing.revision = existing ? existing->second + 1 : 1;
    writeValues(*connection, drawing.entryId, placement);
    drawing.deploymentId = insertDeployment(*connection, drawing);
    makeNewest(*connection, drawing.entryId, drawing.deploymentId, placement.status);
    // Commit must come before keep(): if commit throws, the copy's destructor still removes the
    // file.
    transaction.commit();
    copy.keep();
    // newEntry is true only when insertEntry made the entry.
    return {drawing, !existing};
}

}  // namespace tarnwickd::docstore
