/*
 * Builds the column lists of both screens and both views and hands out references to them. Every
 * list runs, in order, the three hidden key columns, the shared number, status, kind and
 * department columns, the view's own columns, then user, user department, printer and entry time,
 * and last a time column whose title depends on the screen. columnOptionElement names the
 * configuration element that holds the layout of the same screen and view.
 */
#include "jobs/JobListColumns.h"

namespace client {

namespace {

using K = JobColumnKind;
using F = JobField;

// The key columns have width 0 and come first in every list, which is what kJobKeyColumns counts
// on.
const JobColumn kHeaderKey{"HeaderObjectID", "HeaderObjectID", K::Field, F::HeaderObjectID, 0};
const JobColumn kDetailKey{"DetailObjectID", "DetailObjectID", K::Field, F::DetailObjectID, 0};
const JobColumn kGroupKey{"GroupID", "GroupID", K::Field, F::GroupID, 0};
const JobColumn kNumber{"headerID", "出図番号", K::Field, F::headerID, 90};
const JobColumn kStatus{"status", "状態", K::Status, F::status, 110};
const JobColumn kKind{"PrintType", "出図種別", K::Field, F::PrintType, 80};
const JobColumn kDepartment{"UserGroup", "配布先部署", K::Field, F::UserGroup, 100};
const JobColumn kUser{"PrintUser", "出図者", K::Field, F::PrintUser, 80};
const JobColumn kUserDepartment{"PrintGroup", "出図部署", K::Field, F::PrintGroup, 90};
const JobColumn kPrinter{"PrinterID", "出力先（機器）", K::Printer, F::PrinterID, 110};
const JobColumn kEntered{"EntryTime", "登録日時", K::Time, F::EntryTime, 140};

// The key columns, the row's own columns, then who, where and when.
std::vector<JobColumn> columns(std::initializer_list<JobColumn> own, const char* timeTitle) {
    std::vector<JobColumn> all = {kHeaderKey, kDetailKey, kGroupKey, kNumber, kStatus, kKind, kDepartment};
    // The view's own columns go between the shared leading columns and the trailing who, where and
    // when columns.
    all.insert(all.end(), own);
    for (const JobColumn& column : {kUser, kUserDepartment, kPrinter, kEntered}) all.push_back(column);
    // The time column's field is always PrintTime, whose source column the query picks per screen
    // and view.
    all.push_back({"PrintTime", timeTitle, K::Time, F::PrintTime, 140});
    return all;
}

std::vector<JobColumn> fileColumns(const char* timeTitle) {
    return columns({{"PlanID", "ファイル名", K::Field, F::PlanID, 180},
                    {"ZumenNo", "番号", K::Field, F::ZumenNo, 90},
                    {"TotalCopies", "部数", K::Field, F::TotalCopies, 50},
                    {"OriginalSize", "用紙サイズ", K::Field, F::OriginalSize, 70}},
                   timeTitle);
}

std::vector<JobColumn> departmentSetColumns(const char* timeTitle) {
    // SetText_ answers FileCount with the number of the set's details and never reads its field;
    // CopiesSum sums TotalCopies over the set.
    return columns({{"FileCount", "ファイル数", K::FileCount, F::DetailObjectID, 70},
                    {"TotalCopies", "部数", K::CopiesSum, F::TotalCopies, 50}},
                   timeTitle);
}

}  // namespace

// Each list is a function-local static built on the first call, so the returned references stay
// valid for the rest of the program.
const std::vector<JobColumn>& jobColumns(JobScreenKind screen, JobView view) {
    static const std::vector<JobColumn> jobFiles = fileColumns("出図予定日時");
    static const std::vector<JobColumn> jobSets = departmentSetColumns("出図予定日時");
    static const std::vector<JobColumn> logFiles = fileColumns("出図日時");
    static const std::vector<JobColumn> logSets = departmentSetColumns("出図日時");
    // The two screens share the list builders and differ only in the last column's title.
    if (screen == JobScreenKind::Jobs) return view == JobView::ByFile ? jobFiles : jobSets;
    return view == JobView::ByFile ? logFiles : logSets;
}

const char* columnOptionElement(JobScreenKind screen, JobView view) {
    if (screen == JobScreenKind::Jobs) return view == JobView::ByFile ? "JobFileColumnOption" : "JobBusyoColumnOption";
    return view == JobView::ByFile ? "LogFileColumnOption" : "LogBusyoColumnOption";
}

}  // namespace client
