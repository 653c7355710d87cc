// The look-ups that find a new row again must go through an index of the server's
// database, whatever the table holds: a registration makes one per row it writes, and
// a look-up that read the whole table (or every unfinished detail) would make the run
// grow with the square of its size. The texts are the look-ups as the server's dialect
// hands them to SQLite.

#include <gtest/gtest.h>

#include "support/RegistrationTestSupport.h"
#include "support/DemoServer.h"

namespace registration_test {
namespace {

TEST(LookUpPlans, EveryLookUpSearchesAnIndexNarrowedToItsOwnRows) {
    ASSERT_NO_THROW(tarnwick_test::DemoServer::shared());
    const DatabaseView database(tarnwick_test::DemoServer::shared().dataFolder());
    struct Case {
        const char* lookUp;
        const char* index;
    };
    const std::vector<Case> cases{
        {"select ObjectID, EntryTime, '1' as HeaderEntryIndex, HaihuFile from t_header where OwnerID = 2 and ModifyID "
         "= 1 and DeleteFlag = 0 and HeaderID IS NULL and OrderStatus = -1 and ServerStatus = -1 and WorkFileDelete = "
         "0 and GroupID = 2 and GroupName = 'x' and PrintAtOnce = 1 and OutputOption = 0 and FileNum = 2 and PrintType "
         "= 'K' and EntryTime = 'x' order by EntryTime DESC ,objectID DESC LIMIT 1",
         "ix_header_headerid (HeaderID=?)"},
        {"select ObjectID, '3' as FileIndexNo from t_file where OwnerID = 2 and ModifyID = 1 and DeleteFlag = 0 and "
         "PlanID = 'x' and OriginalSize IS NULL and FileWidth = 0 and FileLength = 0 and InputType = 0 and DataSource "
         "= 'x' and WorkFile IS NULL and FileStatus = 1 and (ObjectID not Between 0 AND 1234) order by ModifyTime DESC "
         ",objectID DESC LIMIT 1",
         "ix_file_owner (OwnerID=? AND PlanID=?)"},
        {"select ObjectID, FileID, HeaderID, '4' as DetailIndexNo, '1' as FileIndexNo from t_detail where OwnerID = 2 "
         "and ModifyID = 1 and DeleteFlag = 0 and HeaderID = 812 and FileID = 900 and Status = 1 and PrinterID = 1 and "
         "TotalCopies = 3 and WhiteSpaceL = 0 and WhiteSpaceR = 0 and OffsetX = 0 and OffsetY = 0 order by ModifyTime "
         "DESC ,objectID DESC LIMIT 1",
         "ix_detail_header (HeaderID=? AND FileID=? AND Status=?)"},
        {"SELECT COUNT(EntryNo) as EntryNoCnt FROM t_detail WHERE DeleteFlag = 0 AND EntryNo IS NOT NULL AND HeaderID = "
         "812",
         "ix_detail_header (HeaderID=?)"},
    };
    for (const Case& c : cases) {
        std::string plan;
        for (const Row& step : database.rows(std::string("EXPLAIN QUERY PLAN ") + c.lookUp)) plan += step.at("detail") + "; ";
        EXPECT_NE(plan.find(std::string("SEARCH t_")), std::string::npos) << plan;
        EXPECT_NE(plan.find(c.index), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN t_"), std::string::npos) << plan;
    }
}

}  // namespace
}  // namespace registration_test
