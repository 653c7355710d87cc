#pragma once
// What the services share: the configuration, the data folder, the database and
// its services, the document store, the sessions, the file store and the searches' result lists.

#include "config/DataFolder.h"
#include "config/ServerConfig.h"
#include "config/WorkFolder.h"
#include "db/Database.h"
#include "docstore/DocumentStore.h"
#include "search/ResultListFolder.h"
#include "services/FileStore.h"
#include "services/RecordsXml.h"
#include "session/SessionTable.h"
#include "spooler/Spooler.h"
#include "sql/BatchRunner.h"
#include "sql/RecordStore.h"

namespace tarnwickd::services {

struct ServerState {
    ServerState(config::ServerConfig configuration, config::DataFolder dataFolder)
        : config(std::move(configuration)),
          folder(std::move(dataFolder)),
          database(folder.databaseFile().string(), config.writerWait),
          documents(database, folder.documentsFolder()),
          sessions(session::SessionLimits{config.sessionIdle, config.maxSessionsPerUser, config.maxSessions}),
          batches(database, config.queryTimeout),
          records(database, config.queryTimeout),
          files(folder.filesFolder()),
          resultLists(config::workFolderOf(config, folder) / "search"),
          spooler(database, config, folder) {}

    const config::ServerConfig config;
    const config::DataFolder folder;
    db::Database database;
    docstore::DocumentStore documents;
    session::SessionTable sessions;
    sql::BatchRunner batches;
    sql::RecordStore records;
    FileStore files;
    search::ResultListFolder resultLists;
    spooler::Spooler spooler;  // started and stopped by the Server

    AnswerLimits answerLimits() const { return {config.maxAnswerRows, config.maxAnswerBytes}; }
};

}  // namespace tarnwickd::services
