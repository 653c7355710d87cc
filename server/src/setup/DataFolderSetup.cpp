#include "setup/DataFolderSetup.h"

#include <stdexcept>

#include "config/DataFolder.h"
#include "config/ServerConfig.h"
#include "dav/GfxXmlFile.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "setup/DemoData.h"

namespace tarnwickd::setup {

void initializeDataFolder(const std::filesystem::path& root, const InitOptions& options) {
    const config::DataFolder folder{std::filesystem::absolute(root).lexically_normal()};
    if (std::filesystem::exists(folder.databaseFile())) {
        throw std::runtime_error(folder.root.string() + " already holds a database (" +
                                 folder.databaseFile().filename().string() + "); nothing was changed");
    }
    for (const auto& path : {folder.root, folder.filesFolder(), folder.layoutsFolder(), folder.stampLayoutsFolder(),
                             folder.logFolder(), folder.workFolder()}) {
        std::filesystem::create_directories(path);
    }
    if (options.demo) std::filesystem::create_directories(config::demoHotFolder(folder.root));
    // An operator's own server.xml stays as it is.
    if (!std::filesystem::exists(folder.configFile())) {
        gfxWriteXmlFile(*config::makeServerConfigDocument(folder.root, options.demo), folder.configFile().string());
    }
    const auto config = config::loadServerConfig(folder.configFile());

    db::Database::create(folder.databaseFile().string());
    try {
        db::Database database(folder.databaseFile().string());
        auto connection = database.acquire();
        db::Transaction transaction(database, *connection, db::Transaction::Kind::Writing);
        if (options.demo) {
            seedDemoData(*connection, config);
        } else {
            seedAdministrator(*connection, options.adminPassword);
        }
        transaction.commit();
        if (options.demo) writeDemoLayouts(folder);
    } catch (...) {
        // A half-seeded database would block the next attempt; take it away.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ignored;
            std::filesystem::remove(folder.databaseFile().string() + suffix, ignored);
        }
        throw;
    }
}

}  // namespace tarnwickd::setup
