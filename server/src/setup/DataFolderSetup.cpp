/*
 * Creates a new data folder from scratch. It refuses a path that is a plain file or that already
 * holds a database, takes the folder lock, makes the subfolders, and writes server.xml only when
 * none exists. It then creates the database and seeds it in a single writing transaction. Demo
 * layouts and drawing files are written after that commit, and with both demo and quillon the
 * drawings are imported into the document store. Any exception after the database file exists
 * removes the database and its -wal and -shm files and empties documents/ before rethrowing, so a
 * later attempt starts from an empty state.
 */
#include "setup/DataFolderSetup.h"

#include <stdexcept>

#include "config/DataFolder.h"
#include "config/DataFolderLock.h"
#include "config/ServerConfig.h"
#include "dav/GfxXmlFile.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "docstore/StoreSchema.h"
#include "setup/DemoData.h"
#include "setup/DocumentServerSeed.h"

namespace tarnwickd::setup {

void initializeDataFolder(const std::filesystem::path& root, const InitOptions& options) {
    // Making the path absolute and normalised means messages and subfolder paths name the folder
    // the same way however root was given; for example "data/../data" collapses to one ".../data".
    const config::DataFolder folder{std::filesystem::absolute(root).lexically_normal()};
    std::error_code error;
    // The error_code overloads do not throw; when exists cannot tell, the check passes and
    // create_directories below reports the problem.
    if (std::filesystem::exists(folder.root, error) && !std::filesystem::is_directory(folder.root, error)) {
        throw std::runtime_error(folder.root.string() + " is a file, not a folder: name a folder for the data");
    }
    // Not while another tarnwickd uses the folder (it would find its database half made).
    const config::DataFolderLock lock(folder.lockFile());
    // This check runs while the lock is held, after the file-versus-folder check.
    if (std::filesystem::exists(folder.databaseFile())) {
        throw std::runtime_error(folder.root.string() + " already holds a database (" +
                                 folder.databaseFile().filename().string() + "); nothing was changed");
    }
    // create_directories leaves folders that already exist alone, so a folder that is already
    // partly laid out is filled in rather than rejected.
    for (const auto& path : {folder.root, folder.filesFolder(), folder.layoutsFolder(), folder.stampLayoutsFolder(),
                             folder.logFolder(), folder.workFolder(), folder.documentsFolder(),
                             folder.drawingsFolder()}) {
        std::filesystem::create_directories(path);
    }
    if (options.demo) std::filesystem::create_directories(config::demoHotFolder(folder.root));
    // An operator's own server.xml stays as it is.
    if (!std::filesystem::exists(folder.configFile())) {
        gfxWriteXmlFile(*config::makeServerConfigDocument(folder.root, options.demo, options.quillon),
                        folder.configFile().string());
    }
    // The file is loaded back rather than using the generated document, so an operator's own
    // server.xml and a freshly written one feed the seeding the same way.
    const auto config = config::loadServerConfig(folder.configFile());

    // This sits outside the try, so a failure to create the file propagates without the cleanup
    // below.
    db::Database::create(folder.databaseFile().string());
    try {
        db::Database database(folder.databaseFile().string());
        {
            auto connection = database.acquire();
            db::Transaction transaction(database, *connection, db::Transaction::Kind::Writing);
            docstore::ensureStoreSchema(*connection);
            if (options.demo) {
                seedDemoData(*connection, config);
            } else {
                seedAdministrator(*connection, options.adminPassword);
            }
            if (options.quillon) seedDocumentServer(*connection, options.demo, options.adminPassword);
            // If any seeding call throws, commit is never reached and the transaction object is
            // destroyed uncommitted.
            transaction.commit();
        }
        if (options.demo) {
            writeDemoLayouts(folder);
            writeDemoDrawingFiles(folder);
        }
        // Filing needs both the committed qadmin user from the demo branch of seedDocumentServer
        // and the files that writeDemoDrawingFiles has just written.
        if (options.demo && options.quillon) fileDemoDrawings(database, folder);
    } catch (...) {
        // A half-seeded database (or store) would block the next attempt; take it away.
        std::error_code ignored;
        // The empty suffix removes the database file itself; the other two remove SQLite's
        // write-ahead log and shared-memory files next to it.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(folder.databaseFile().string() + suffix, ignored);
        }
        // Only the contents of documents/ are removed, not the folder. Every error is ignored, so
        // cleanup cannot replace the original exception, which throw; rethrows unchanged.
        for (const auto& filed : std::filesystem::directory_iterator(folder.documentsFolder(), ignored)) {
            std::filesystem::remove_all(filed.path(), ignored);
        }
        throw;
    }
}

}  // namespace tarnwickd::setup
