#pragma once
// The log filter (kelvane/SearchFilter): what the log screen restricts its list to. Set
// on the log filter page; read at each update of the log list.

#include <string>

namespace client {

class ClientConfiguration;

struct LogFilter {
    std::string printNo;     // PrintNo: t_header.headerID
    std::string dateFrom;    // PrintDateFrom, "%Y/%m/%d"; empty when not used
    std::string dateTo;      // PrintDateTo
    std::string period;      // PrintDate: "-1" none, "0" today, "7", "30", "365" days back
    std::string printGroup;  // PrintGroup: t_detail.PrintGroup
    std::string printUser;   // PrintUser: t_detail.PrintUser
    std::string fileName;    // PrintFileName: t_file.PlanID
    std::string printType;   // PrintType: t_header.PrintType
    std::string printer;     // Printer: t_detail.printerID (a printer object id)
    std::string userGroup;   // UserGroup: t_header.GroupName
    std::string zumenNo;     // ZumenNo: t_file.ZumenNo
    std::string maxCount;    // MaxCnt: rows of the log list; empty 1000, "-1" no limit

    static LogFilter Load(const ClientConfiguration& config);
    void Store(ClientConfiguration& config) const;

    static constexpr const char* kElement = "kelvane/SearchFilter";
    static constexpr const char* kPeriodCodes[] = {"-1", "0", "7", "30", "365"};
    static constexpr const char* kPeriodNames[] = {"", "当日", "1週間以内", "1ヶ月以内", "1年以内"};
};

}  // namespace client
