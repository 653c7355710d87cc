/*
 * Builds data for the server benchmarks: makeBenchFolder creates a demo data folder and raises its
 * group table to 1,000 rows in one writing transaction, and registrationBatch produces the SQL
 * text of one batch of file registrations, each insert followed by the look-up that finds its row
 * again.
 */
#include "BenchData.h"

#include <cstdio>

#include "db/Database.h"
#include "db/Transaction.h"
#include "setup/DataFolderSetup.h"

namespace tarnwickd::bench {

void makeBenchFolder(const std::filesystem::path& root) {
    setup::InitOptions options;
    options.demo = true;
    setup::initializeDataFolder(root, options);
    db::Database database((root / "tarnwick.db").string());
    auto connection = database.acquire();
    db::Transaction transaction(database, *connection, db::Transaction::Kind::Writing);
    auto insert = connection->prepare(
        "INSERT INTO t_group (GroupID, Name, CopyNum, JobUnit, PrintSort, WhiteSpaceL, WhiteSpaceR, OffsetX, "
        "OffsetY, HaihuFile) VALUES (?, ?, 1, 0, 0, 0, 0, 0, 0, '')");
    for (int i = 0; i < 997; ++i) {  // with the demo's three: 1,000 rows
        char digits[16];
        // Names run from G0000 to G0996, so each one fits the 16-byte buffer.
        std::snprintf(digits, sizeof digits, "G%04d", i);
        const std::string name(digits);
        insert.bind(1, name);
        insert.bind(2, name);
        insert.step();
        // Reset lets the same prepared statement be stepped again with new bindings.
        insert.reset();
    }
    transaction.commit();
}

std::vector<std::string> registrationBatch(int run) {
    std::vector<std::string> statements;
    // This makes 50 pairs, so 100 statements; for run 3 and j 7 the plan is R3-7.tif and the
    // source is /work/drawings/R3-7.tif.
    for (int j = 0; j < 50; ++j) {
        // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about "R" + string.
        std::string plan = "R";
        plan += std::to_string(run);
        plan += '-';
        plan += std::to_string(j);
        plan += ".tif";
        const std::string source = "/work/drawings/" + plan;
        statements.push_back(
            "insert into t_file (OwnerID,ModifyID,ModifyTime,DeleteFlag,PlanID,ZumenNo,OriginalSize,FileWidth,"
            "FileLength,LayoutItems,InputType,DataSource,WorkFile,FileStatus,FileErrorDetail,Profile) values(2, 1, "
            "getDate(), 0, '" + plan + "', 'Z-" + std::to_string(j) + "', NULL, 0, 0, '3C4C61796F75744974656D732F3E', 0, '" +
            source + "', NULL, 1, NULL, NULL)");
        // The look-up repeats the insert's plan and source, so it matches the row just inserted;
        // the run number keeps batches from different runs from matching each other's rows.
        statements.push_back(
            "select TOP 1 ObjectID, '" + std::to_string(j) +
            "' as FileIndexNo from t_file where OwnerID = 2 and ModifyID = 1 and DeleteFlag = 0 and PlanID = '" +
            plan + "' and OriginalSize IS NULL and FileWidth = 0 and FileLength = 0 and InputType = 0 and "
            "DataSource = '" + source + "' and WorkFile IS NULL and FileStatus = 1  order by ModifyTime DESC ,objectID DESC");
    }
    return statements;
}

}  // namespace tarnwickd::bench
