// Reading a job for its history: headers, details, and the names behind their IDs,
// each name looked up once per read (a job repeats its departments, printers and
// drawings across many details).

#include <algorithm>
#include <functional>
#include <map>

#include "dav/GfxException.h"
#include "jobcore/CHistoryController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "jobs/HistoryCsv.h"
#include "jobs/JobRows.h"
#include "jobs/JobStatus.h"

using jobcore_jobs::FoundRow;

namespace {

// The output size code that the detail list shows as the text below rather than as the code
// itself.
constexpr const char* kOriginalSize = "00";
constexpr const char* kOriginalSizeText = "原寸";

// An empty, "-1" or "0" printer ID means no printer, and the printer column then stays empty.
bool hasPrinter(const std::string& printerId) { return !printerId.empty() && printerId != "-1" && printerId != "0"; }

// TotalCopies is used unless it is empty or "0"; otherwise detail.Copies is used.
std::string copiesOf(const FoundRow& detail) {
    std::string total = detail.attribute("TotalCopies");
    if (!total.empty() && total != "0") return total;
    return detail["detail.Copies"];
}

}  // namespace

// Names already looked up during one read, by kind and key.
class CHistoryController::NameCache {
public:
    void put(const std::string& kind, const std::string& key, std::string name) {
        m_names.insert_or_assign(std::make_pair(kind, key), std::move(name));
    }
    bool has(const std::string& kind, const std::string& key) const {
        return m_names.count(std::make_pair(kind, key)) > 0;
    }

    // Calls lookUp only on the first miss for a kind and key. Empty names are cached too, so a
    // name that is not found is never searched again. The returned reference stays valid while the
    // cache lives, because std::map does not move its nodes.
    const std::string& get(const std::string& kind, const std::string& key, const std::function<std::string()>& lookUp) {
        const auto id = std::make_pair(kind, key);
        auto found = m_names.find(id);
        if (found == m_names.end()) found = m_names.emplace(id, lookUp()).first;
        return found->second;
    }

private:
    std::map<std::pair<std::string, std::string>, std::string> m_names;
};

// Throws code 10000 when the job has no header. One cache serves every header of the job, so a
// department or user that repeats across headers is looked up once.
std::vector<JobHistoryHeader> CHistoryController::ReadJob(std::string_view jobNumber, bool withDetails) {
    const std::vector<FoundRow> headers = jobcore_jobs::JobHeaders(Table_(), jobNumber);
    if (headers.empty()) {
        const std::string message = jobcore_jobs::MissingJobMessage(jobNumber);
        DIZIZ_SYSLOG(EL_WARNING) << message;
        GFX_THROW(10000, message);
    }
    NameCache names;
    std::vector<JobHistoryHeader> job(headers.size());
    std::transform(headers.begin(), headers.end(), job.begin(),
                   [&](const FoundRow& header) { return ReadHeader_(header, withDetails, names); });
    return job;
}

// The details are always read, because the header's status text is worked out from its order
// status, its server status and every detail status, even when withDetails is false.
JobHistoryHeader CHistoryController::ReadHeader_(const FoundRow& header, bool withDetails, NameCache& names) {
    JobHistoryHeader read;
    read.objectId = header["header.ObjectID"];
    DIZIZ_SYSLOG(EL_DEBUG) << "header.ObjectID=" << read.objectId;
    read.jobNumber = header["header.HeaderID"];
    read.scheduleTime = jobcore_jobs::WithoutFraction(header["header.ScheduleTime"]);
    read.modifyTime = jobcore_jobs::WithoutFraction(header["header.ModifyTime"]);
    read.entryTime = jobcore_jobs::WithoutFraction(header["header.EntryTime"]);
    read.printType = header["header.PrintType"];
    const std::string groupObjectId = header["header.GroupID"];
    read.department = names.get("group", groupObjectId, [&] { return getGroupID(groupObjectId); });
    const std::string owner = header["header.OwnerID"];
    read.user = names.get("user", owner, [&] { return getLoginID(owner); });

    const std::vector<FoundRow> details = jobcore_jobs::HeaderDetails(Table_(), read.objectId);
    std::vector<std::string> statuses(details.size());
    std::transform(details.begin(), details.end(), statuses.begin(),
                   [](const FoundRow& detail) { return detail["detail.Status"]; });
    read.statusText = jobcore_jobs::HeaderStatusText(header["header.OrderStatus"], header["header.ServerStatus"], statuses);
    if (!withDetails) return read;

    // The drawings of a job as this system registers it: one file row per drawing and
    // department, named by the detail's FileID; fetched together.
    std::vector<std::string> fileIds;
    // Only details without a FileSerialID that carry a FileID not yet cached go into the batch
    // fetch.
    for (const FoundRow& detail : details) {
        const std::string fileId = detail.attribute("FileID");
        if (detail["detail.FileSerialID"].empty() && !fileId.empty() && !names.has("file", fileId)) {
            fileIds.push_back(fileId);
        }
    }
    // Without a request the batch is skipped, and each detail then looks up its own file in the
    // loop below.
    if (!fileIds.empty() && getRequest() != nullptr) {
        std::map<std::string, std::string> planIds = jobcore_jobs::PlanIdsOfFiles(*getRequest(), fileIds);
        // A file row gone meanwhile has no drawing name; it is not asked for again.
        for (const std::string& fileId : fileIds) names.put("file", fileId, std::move(planIds[fileId]));
    }

    for (const FoundRow& detail : details) {
        JobHistoryDetail line;
        line.objectId = detail["detail.ObjectID"];
        line.statusValue = detail["detail.Status"];
        line.statusText = jobcore_jobs::DetailStatusText(line.statusValue);
        const std::string size = detail["detail.OutputSize"];
        line.outputSize = size == kOriginalSize ? kOriginalSizeText : size;
        line.copies = copiesOf(detail);
        const std::string printer = detail["detail.PrinterID"];
        if (hasPrinter(printer)) line.printer = names.get("printer", printer, [&] { return getPrinterID(printer); });
        const std::string fileSerial = detail["detail.FileSerialID"];
        const std::string fileId = detail.attribute("FileID");
        // A FileSerialID takes precedence over FileID. Serials are keyed by header object and
        // serial, so equal serials in different headers stay apart.
        if (!fileSerial.empty()) {
            line.drawingNumber = names.get("file serial", read.objectId + "/" + fileSerial,
                                           [&] { return getPlanID(read.objectId, fileSerial); });
        } else if (!fileId.empty()) {
            line.drawingNumber = names.get("file", fileId, [&] {
                return jobcore_jobs::LookUp(Table_(), {{"file.ObjectID", fileId}}, "file.PlanID");
            });
        }
        const std::string divisionSerial = detail["detail.DivisionSerialID"];
        // A detail with no division serial is shown as going to the header's own department.
        line.distribution = divisionSerial.empty()
                                ? read.department
                                : names.get("division", read.objectId + "/" + divisionSerial,
                                            [&] { return getDistribution(read.objectId, divisionSerial); });
        read.details.push_back(std::move(line));
    }
    return read;
}
