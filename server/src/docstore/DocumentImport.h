#pragma once
// Filing a drawing into the document store (what `tarnwickd import` and the demo do):
//   1. check the file, the class, the folder, the state and the key values;
//   2. measure it (TIFF and PDF; a drawing of those kinds that cannot be measured
//      is refused, other kinds are filed without size or display file);
//   3. copy it into a fresh folder under documents/;
//   4. in one transaction: the entry of that document number in that folder and
//      class (made when there is none, else it gets a new revision), its key values
//      and state, and the new deployment, which becomes the entry's newest;
//   5. a failure after the copy removes the copy again: nothing half-filed stays.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "docstore/Catalogue.h"

namespace tarnwickd::db {
class Database;
}

namespace tarnwickd::docstore {

struct ImportRequest {
    std::filesystem::path file;
    std::string classAlias;   // empty: the first class
    std::string folderName;   // empty: the first folder; a new name makes a folder
    std::string documentNo;   // empty: the file name without its extension
    std::string status;       // empty: the class's first life-cycle state
    std::vector<std::pair<std::string, std::string>> values;  // key alias, value
    long long ownerId = 0;    // the importing user
};

struct ImportedDrawing {
    StoredDrawing drawing;
    bool newEntry = false;
};

// A request that cannot be filed; what() says why, for people.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

ImportedDrawing importDrawing(db::Database& database, const std::filesystem::path& documentsFolder,
                              const ImportRequest& request);

}  // namespace tarnwickd::docstore
