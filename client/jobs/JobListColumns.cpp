#include "jobs/JobListColumns.h"

namespace client {

namespace {

using K = JobColumnKind;
using F = JobField;

const JobColumn kHeaderKey{"HeaderObjectID", "HeaderObjectID", K::Field, F::HeaderObjectID, 0};
const JobColumn kDetailKey{"DetailObjectID", "DetailObjectID", K::Field, F::DetailObjectID, 0};
const JobColumn kGroupKey{"GroupID", "GroupID", K::Field, F::GroupID, 0};

std::vector<JobColumn> fileColumns(const char* timeTitle) {
    return {kHeaderKey,
            kDetailKey,
            kGroupKey,
            {"headerID", "出図番号", K::Field, F::headerID, 90},
            {"status", "状態", K::Status, F::status, 110},
            {"PrintType", "出図種別", K::Field, F::PrintType, 80},
            {"UserGroup", "配布先部署", K::Field, F::UserGroup, 100},
            {"PlanID", "ファイル名", K::Field, F::PlanID, 180},
            {"ZumenNo", "番号", K::Field, F::ZumenNo, 90},
            {"TotalCopies", "部数", K::Field, F::TotalCopies, 50},
            {"PrintUser", "出図者", K::Field, F::PrintUser, 80},
            {"PrintGroup", "出図部署", K::Field, F::PrintGroup, 90},
            {"PrinterID", "出力先（機器）", K::Printer, F::PrinterID, 110},
            {"OriginalSize", "用紙サイズ", K::Field, F::OriginalSize, 70},
            {"EntryTime", "登録日時", K::Time, F::EntryTime, 140},
            {"PrintTime", timeTitle, K::Time, F::PrintTime, 140}};
}

std::vector<JobColumn> departmentSetColumns(const char* timeTitle) {
    return {kHeaderKey,
            kDetailKey,
            kGroupKey,
            {"headerID", "出図番号", K::Field, F::headerID, 90},
            {"status", "状態", K::Status, F::status, 110},
            {"PrintType", "出図種別", K::Field, F::PrintType, 80},
            {"UserGroup", "配布先部署", K::Field, F::UserGroup, 110},
            {"FileCount", "ファイル数", K::FileCount, F::DetailObjectID, 70},
            {"TotalCopies", "部数", K::CopiesSum, F::TotalCopies, 50},
            {"PrintUser", "出図者", K::Field, F::PrintUser, 80},
            {"PrintGroup", "出図部署", K::Field, F::PrintGroup, 90},
            {"PrinterID", "出力先（機器）", K::Printer, F::PrinterID, 110},
            {"EntryTime", "登録日時", K::Time, F::EntryTime, 140},
            {"PrintTime", timeTitle, K::Time, F::PrintTime, 140}};
}

}  // namespace

const std::vector<JobColumn>& jobColumns(JobScreenKind screen, JobView view) {
    static const std::vector<JobColumn> jobFiles = fileColumns("出図予定日時");
    static const std::vector<JobColumn> jobSets = departmentSetColumns("出図予定日時");
    static const std::vector<JobColumn> logFiles = fileColumns("出図日時");
    static const std::vector<JobColumn> logSets = departmentSetColumns("出図日時");
    if (screen == JobScreenKind::Jobs) return view == JobView::ByFile ? jobFiles : jobSets;
    return view == JobView::ByFile ? logFiles : logSets;
}

const char* columnOptionElement(JobScreenKind screen, JobView view) {
    if (screen == JobScreenKind::Jobs) return view == JobView::ByFile ? "JobFileColumnOption" : "JobBusyoColumnOption";
    return view == JobView::ByFile ? "LogFileColumnOption" : "LogBusyoColumnOption";
}

}  // namespace client
