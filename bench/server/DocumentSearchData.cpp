/*
 * Builds the search benchmarks' inputs in a fixed order. makeSearchBenchFolder initializes a demo
 * data folder with the quillon option. Then fillStore bulk-inserts kSearchEntries entries into
 * tarnwick.db, with their deployments and values. Then configureSearch edits the server.xml that
 * initialization wrote. makeSearchTree runs separately and only creates folders and empty files.
 * The store's document numbers and the file names both come from numbered, so keys and names share
 * one six-digit form.
 */
#include "DocumentSearchData.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "config/ServerConfig.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "setup/DataFolderSetup.h"

namespace tarnwickd::bench {

namespace {

std::string numbered(const char* prefix, int i) {
    char text[16];
    // Two prefix characters, six digits and the terminator fit in 16 bytes: numbered("X-", 42)
    // gives "X-000042".
    std::snprintf(text, sizeof text, "%s%06d", prefix, i);
    return text;
}

void fillStore(const std::filesystem::path& root) {
    db::Database database((root / "tarnwick.db").string());
    auto connection = database.acquire();
    db::Transaction transaction(database, *connection, db::Transaction::Kind::Writing);
    // EntryID and LatestDeploymentID are both 1000 + i, and the deployment insert below gives each
    // deployment its entry's id, so they join. The later inserts pick the new rows by EntryID >
    // 1000.
    connection->exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSearchEntries) +
        ") INSERT INTO ds_entry (EntryID, ClassID, FolderID, DocumentNo, Status, LatestDeploymentID) "
        "SELECT 1000 + i, 1, 1, printf('X-%06d', i), '承認済', 1000 + i FROM n");
    connection->exec(
        "INSERT INTO ds_deployment (DeploymentID, EntryID, Revision, FileName, StoredFile, PortraitType, Xmm, Ymm, "
        "ImportTime) SELECT EntryID, EntryID, 1, DocumentNo || '.tif', 'none', 'tiff', 297, 420, '2024/01/01' "
        "FROM ds_entry WHERE EntryID > 1000");
    connection->exec(
        "INSERT INTO ds_entry_value (EntryID, AttributeID, TextValue) SELECT EntryID, 1, DocumentNo FROM ds_entry "
        "WHERE EntryID > 1000");
    connection->exec(
        "INSERT INTO ds_entry_value (EntryID, AttributeID, TextValue) SELECT EntryID, 2, 'ベンチ部品' FROM ds_entry "
        "WHERE EntryID > 1000");
    transaction.commit();
    // Runs after the commit and refreshes the planner's statistics for the newly filled tables.
    connection->exec("ANALYZE");
}

}  // namespace

void makeSearchTree(const std::filesystem::path& tree) {
    // kSearchEntries / 1000 gives 100 folders. Folder 3 holds D-003000 ... D-003999, so names run
    // from D-000000 to D-099999.
    for (int folder = 0; folder < kSearchEntries / 1000; ++folder) {
        const auto path = tree / numbered("F", folder);
        std::filesystem::create_directories(path);
        for (int i = folder * 1000; i < (folder + 1) * 1000; ++i) std::ofstream(path / (drawingName(i) + ".tif"));
    }
}

namespace {

void configureSearch(const std::filesystem::path& root, const std::filesystem::path& tree) {
    const std::string file = (root / "server.xml").string();
    GfxNodeEx document(GfxNode::kDocument);
    GfxSax2(document).parseFile(file);
    GfxNode* folder = document.getChild("TarnwickServer/Parts/SearchConfig")->spawn("SearchFolder");
    folder->setAttr("FolderName", "ベンチ");
    folder->setAttr("FolderPath", tree.string());
    document.getChild("TarnwickServer/Limits")->setAttr("MaxSearchResults", 100000);
    gfxWriteXmlFile(document, file);
}

}  // namespace

std::string entryNumber(int i) { return numbered("X-", i); }
std::string drawingName(int i) { return numbered("D-", i); }

void makeSearchBenchFolder(const std::filesystem::path& root, const std::filesystem::path& tree) {
    setup::InitOptions options;
    options.demo = true;
    options.quillon = true;
    setup::initializeDataFolder(root, options);
    fillStore(root);
    configureSearch(root, tree);
}

}  // namespace tarnwickd::bench
