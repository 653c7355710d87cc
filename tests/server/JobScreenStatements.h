#pragma once
// The job screen's statements for selected rows, as the client sends them: pause (rows
// without a printer), resume (for jobs plotted at once, all of whose paused rows are
// resumed) and cancel.

#include <ctime>
#include <string>
#include <vector>

namespace tarnwickd::testing {

// The server's time as the cancel reads it ("select GetDate()"), near enough for a test.
inline std::string serverTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S.000", &local);
    return text;
}

inline std::string pauseStatement(long long detail) {
    return "Update t_detail set Status=7,SendFlag=0,RecvTime=NULL,EntryNo=NULL,MonitorTime=NULL,RestartPoint=0,"
           "SortUnit=NULL where Status in (2,4,6,9,10,11) and DeleteFlag=0  and ObjectID in (" + std::to_string(detail) + ")";
}

inline std::vector<std::string> resumeStatements(long long detail) {
    const std::string id = std::to_string(detail);
    return {"Update t_header set ServerStatus = 1, FileNum = 1 where t_header.ObjectID = ANY ( select t_detail.HeaderID "
            "from t_detail where deleteFlag=0 AND  Status =7  AND ObjectID IN ( " + id + " ) )",
            "Update t_detail set Status = 6, RecvTime = getDate(), SendFlag = 0, Profile = '' where DeleteFlag = 0 AND  "
            "Status =7  AND ObjectID IN ( " + id + " ) AND ((SELECT t_header.PrintAtOnce from t_header where DeleteFlag = "
            "0 AND t_header.ObjectID = t_detail.HeaderID) = 1)",
            "Update t_detail set EntryNo = 1, SortUnit = 1 where DeleteFlag = 0 AND ObjectID = " + id};
}

inline std::vector<std::string> cancelStatements(long long detail) {
    const std::string id = std::to_string(detail);
    const std::string now = serverTimeText();
    return {"update t_header set LastPrintTime='" + now + "', FileNum = (FileNum - 1) where t_header.ObjectID = ANY ( "
            "select t_detail.HeaderID from t_detail where deleteFlag=0 AND  Status in (-1, 7, 6, 10, 4, 9)  AND ObjectID "
            "IN ( " + id + " ) )",
            "Update t_detail set Status = 8, OutputTime='" + now + "', SendFlag = 0, RecvTime = NULL, EntryNo = NULL, "
            "MonitorTime = NULL where DeleteFlag = 0 AND  Status in (-1, 7, 6, 10, 4, 9)  AND ObjectID IN ( " + id + " )"};
}

}  // namespace tarnwickd::testing
