/*
 * Assembles the list query as SQL text. buildJobListQuery writes the fixed column list and the
 * joins, then adds either the job screen's owner and status conditions or the log screen's filter
 * conditions, each beginning with " and ". Filter texts pass through CSqlBatch::Escape before
 * being quoted; the printer filter and the row limit are put in unquoted, so they are first
 * checked by the whole-number helpers and otherwise dropped or replaced by the default.
 */
#include "jobs/JobListQuery.h"

#include <cstdio>
#include <string_view>

#include "jobcore/CSqlBatch.h"
#include "jobs/DetailStatus.h"

namespace client {

namespace {

constexpr const char* kDefaultRowLimit = "1000";
constexpr const char* kNoRowLimit = "-1";

bool isPositiveWholeNumber(const std::string& text) {
    // At most nine digits and no leading zero, so "42" passes while "042", "0" and "1234567890"
    // fail; every accepted value fits in an int.
    if (text.empty() || text.size() > 9 || text.front() == '0') return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isWholeNumber(const std::string& text) {
    // Allows a leading minus and the single "0": "-5" and "0" pass, "-0" and "" fail.
    return isPositiveWholeNumber(text.starts_with('-') ? text.substr(1) : text) || text == "0";
}

// One of the filter page's periods other than "no period".
bool isPeriodCode(const std::string& period) {
    for (const char* code : LogFilter::kPeriodCodes) {
        // A match on "-1" means no period and is rejected, so std::stoi later only ever sees one
        // of the listed codes.
        if (period == code) return period != "-1";
    }
    return false;
}

std::string statusSet(const std::vector<int>& statuses) {
    std::string set = "t_detail.status in (";
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (i > 0) set += ',';
        set += std::to_string(statuses[i]);
    }
    return set + ")";
}

std::string dateText(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The filter's date range when both ends are given, else its period, else one open end.
std::string dateCondition(const LogFilter& filter, const std::string& timeColumn,
                          std::chrono::year_month_day today) {
    const std::string from = CSqlBatch::Escape(filter.dateFrom);
    const std::string to = CSqlBatch::Escape(filter.dateTo);
    if (!from.empty() && !to.empty()) {
        // Both ends given: the range covers the whole of each end day, and the period is ignored.
        return " and " + timeColumn + " BETWEEN '" + from + " 00:00:00.000' AND '" + to + " 23:59:59.999'";
    }
    if (isPeriodCode(filter.period)) {
        const int days = std::stoi(filter.period);
        // A period of "7" starts the range seven days before today and ends it at the end of
        // today.
        const auto first = std::chrono::year_month_day(std::chrono::sys_days(today) - std::chrono::days(days));
        return " and " + timeColumn + " BETWEEN '" + dateText(first) + " 00:00:00.000' AND '" + dateText(today) +
               " 23:59:59.999'";
    }
    if (!from.empty()) return " and " + timeColumn + " >= '" + from + " 00:00:00.000'";
    if (!to.empty()) return " and " + timeColumn + " <= '" + to + " 23:59:59.999'";
    return {};
}

void addText(std::string& sql, const std::string& column, const std::string& value) {
    if (!value.empty()) sql += " and " + textCondition(column, value);
}

std::string ownerCondition(const JobListRequest& request) {
    // Administrators see every owner's details; otherwise userObjectId is appended unquoted.
    return request.administrator ? std::string() : " and t_detail.ownerID=" + request.userObjectId;
}

std::string logConditions(const JobListRequest& request, const std::string& timeColumn) {
    const LogFilter& filter = request.filter;
    std::string sql = " and " + statusSet(logScreenStatuses()) + " and t_header.LastPrintTime IS NOT NULL";
    if (request.since) {
        // Differential log update: only details output between the last update time and the
        // server's current time.
        sql += " and t_detail.OutputTime BETWEEN '" + CSqlBatch::Escape(*request.since) + "' AND getdate()";
    }
    addText(sql, "t_header.headerID", filter.printNo);
    sql += dateCondition(filter, timeColumn, request.today);
    addText(sql, "t_detail.PrintGroup", filter.printGroup);
    sql += ownerCondition(request);
    addText(sql, "t_detail.PrintUser", filter.printUser);
    addText(sql, "t_file.PlanID", filter.fileName);
    addText(sql, "t_header.PrintType", filter.printType);
    // The printer filter is used only when it is a whole number, "12" adding
    // "t_detail.printerID=12"; any other text is skipped.
    if (isWholeNumber(filter.printer)) sql += " and t_detail.printerID=" + filter.printer;
    addText(sql, "t_header.GroupName", filter.userGroup);
    addText(sql, "t_file.ZumenNo", filter.zumenNo);
    return sql;
}

}  // namespace

std::string jobTimeColumn(JobScreenKind screen, JobView view) {
    // The job screen always filters and shows the header's schedule time; the log uses the
    // detail's output time by file and the header's last print time by set.
    if (screen == JobScreenKind::Jobs) return "t_header.ScheduleTime";
    return view == JobView::ByFile ? "t_detail.OutputTime" : "t_header.LastPrintTime";
}

std::string textCondition(const std::string& column, const std::string& value) {
    const std::string escaped = CSqlBatch::Escape(value);
    // The '*' check runs on the escaped text, so "AB*" becomes "like 'AB%'" and "AB" becomes
    // "='AB'".
    if (escaped.find('*') == std::string::npos) return column + " ='" + escaped + "'";
    std::string pattern = escaped;
    for (char& c : pattern) {
        if (c == '*') c = '%';
    }
    return column + " like '" + pattern + "'";
}

std::optional<std::string> logRowLimit(const std::string& maxCount) {
    if (maxCount == kNoRowLimit) return std::nullopt;
    // "-1" means no limit, "500" is kept, and "", "0500" or "abc" fall back to "1000".
    return isPositiveWholeNumber(maxCount) ? maxCount : std::string(kDefaultRowLimit);
}

std::string buildJobListQuery(const JobListRequest& request) {
    const bool log = request.screen == JobScreenKind::Log;
    const std::string timeColumn = jobTimeColumn(request.screen, request.view);
    std::string sql = "SELECT ";
    if (log) {
        // Only the log screen is capped with "top n"; the job list is not limited.
        if (const auto limit = logRowLimit(request.filter.maxCount)) sql += " top " + *limit + " ";
    }
    sql += " t_header.ObjectID as HeaderObjectID,"
           " t_header.headerID,"
           " t_header.GroupID,"
           " t_header.GroupName as UserGroup,"
           " t_header.PrintType,"
           " t_header.JobUnit,"
           " t_header.EntryTime as EntryTime,"
           " t_header.PrintAtOnce as PrintAtOnce,";
    // The chosen time column is always returned as PrintTime, which the PrintTime list column
    // reads whatever the screen.
    sql += " " + timeColumn + " as PrintTime,";
    sql += " t_detail.ObjectID as DetailObjectID,"
           " t_detail.status,"
           " t_detail.ErrorDetail,"
           " t_detail.Copies,"
           " t_detail.TotalCopies,"
           " t_detail.PrintUser,"
           " t_detail.PrintGroup,"
           " t_detail.PrinterID,"
           " t_detail.IsSoufuFile,"
           " t_file.PlanID,"
           " t_file.ZumenNo,"
           " t_file.OriginalSize,"
           " t_file.FileWidth,"
           " t_file.FileLength"
           " FROM"
           " t_header , "
           " t_detail,"
           " t_file "
           " WHERE"
           " t_header.objectID=t_detail.headerID AND "
           " t_detail.FileID=t_file.ObjectID AND "
           " t_header.DeleteFlag = 0 AND "
           " t_detail.DeleteFlag = 0 AND "
           " t_file.DeleteFlag = 0 AND "
           " t_header.HeaderID IS NOT NULL ";
    if (log) {
        sql += logConditions(request, timeColumn);
        // The log is newest first, matching logOrder in the model, which keeps a merged list in
        // the same order.
        sql += " ORDER BY t_header.EntryTime DESC, t_detail.ObjectID DESC ";
    } else {
        sql += ownerCondition(request) + " and " + statusSet(jobScreenStatuses());
        // The job list runs oldest first, in the order the jobs were entered.
        sql += " ORDER BY t_header.EntryTime, t_detail.ObjectID ";
    }
    return sql;
}

}  // namespace client
