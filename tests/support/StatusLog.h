#pragma once
// A log of every status a detail takes, kept by the plot database itself: installed
// into a data folder's tarnwick.db before the server starts, it lets a test see the
// statuses that last only a moment (変換中, 変換完了) in their order.

namespace tarnwick_test {

inline constexpr const char* kStatusLogSchema =
    "CREATE TABLE status_log (DetailID INTEGER, Status INTEGER);"
    "CREATE TRIGGER status_log_update AFTER UPDATE OF Status ON t_detail WHEN new.Status IS NOT old.Status "
    "BEGIN INSERT INTO status_log VALUES (new.ObjectID, new.Status); END;";

}  // namespace tarnwick_test
