// The departments of a plot command file without OriginalDepartment come from the
// shared distribution pattern that PlotControl/DistributionPattern names:
//   1. the name: present, not empty ("&amp;" read as "&"), no forbidden characters
//      (raises);
//   2. the registering user, by cooperation mode: "QUILLON" asks the QUILLON server
//      for the user's role, "OTHER" reads the user table; an administrator sees the
//      pattern's owner named after it;
//   3. the pattern rows "PatternID='..' AND DeleteFlag=0 AND ShowFlag=1": the first
//      must carry exactly the name asked for; its UniqueID ties the rows (one per
//      department, in column order) together;
//   4. each row's department record becomes an output control, as for named
//      departments. A department deleted since is left out (level 2); none left is
//      a failure.
// Failures are written at level 1 and give 0.

#include <optional>

#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/DIzizUtil.h"
#include "plotmodel/MasterData.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"
#include "protocol/AnswerReading.h"
#include "protocol/SqlLiteral.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

namespace {

constexpr const char* kPlotControlTag = "<PlotControl>";
constexpr int kAdministratorRole = 1;

std::string Replaced(std::string text) {
    DIzizUtil::ReplaceAMPStr(text);
    return text;
}

// Who asks for the pattern: whether the pattern's owner is named for them, and how
// the owner's name is found. Nullopt after a failure that was written.
struct PatternViewer {
    bool administrator = false;
    bool quillon = false;
};

std::optional<PatternViewer> QuillonViewer(const CRequest& request, const std::string& user,
                                           const PlotFileReport& report) {
    PatternViewer viewer{false, true};
    if (user.empty()) return viewer;
    CRequest2 request2;
    request2.connect(request.getHostName(), request.getPortNo());
    request2.putGUImode(request.getGUImode());
    const std::unique_ptr<GfxNodeEx> answer = request2.getQuillonUserInformation(user);
    const GfxNode* quillonMessage = answer ? answer->getChild("wps/answer/QuillonMessage") : nullptr;
    const GfxNode* logon = answer ? answer->getChild("wps/answer/LogonResult") : nullptr;
    const bool refused = quillonMessage != nullptr && plotmodel::AttrToInt(*quillonMessage, "ErrCode") != 0;
    if (logon == nullptr || refused) {
        std::string detail = answer ? jobcore_protocol::readMessage(*answer).value_or("") : std::string();
        if (detail.empty() && quillonMessage != nullptr) detail = "ErrCode=" + quillonMessage->getAttrOr("ErrCode");
        if (detail.empty()) detail = "ユーザー \"" + user + "\" の情報が取得できません。";
        report.Log(plotmodel::kLevelError, msg::kQuillonServerMessage, kPlotControlTag, detail.c_str());
        return std::nullopt;
    }
    const int role = plotmodel::AttrToInt(*logon, "Role");
    if (role < 0) {
        report.Log(plotmodel::kLevelError, msg::kQuillonRoleInvalid, kPlotControlTag);
        return std::nullopt;
    }
    viewer.administrator = role == kAdministratorRole;
    return viewer;
}

PatternViewer OtherViewer(plotmodel::MasterData& masterData, const std::string& user) {
    PatternViewer viewer;
    if (user.empty()) return viewer;
    const GfxNode* record =
        masterData.First("user", "(DeleteFlag = 0 and LoginID=" + jobcore_protocol::quoteSqlText(user) + ")");
    viewer.administrator = record != nullptr && Replaced(record->getAttrOr("LoginID")) == user &&
                           plotmodel::AttrToInt(*record, "IsAdmin") == 1;
    return viewer;
}

// The display name of the pattern's owner; empty when it cannot be had.
std::string OwnerName(plotmodel::MasterData& masterData, const PatternViewer& viewer, const std::string& ownerId) {
    const long owner = plotmodel::TextToInt(ownerId);
    if (viewer.quillon) {
        CRequest2 request2;
        request2.connect(masterData.Request().getHostName(), masterData.Request().getPortNo());
        request2.putGUImode(masterData.Request().getGUImode());
        const std::unique_ptr<GfxNodeEx> answer = request2.getQuillonUserName(owner);
        const GfxNode* info = answer ? answer->getChild("wps/answer/UserInfoResult") : nullptr;
        return info != nullptr ? Replaced(info->getAttrOr("UserName")) : std::string();
    }
    const GfxNode* record = masterData.First("user", "DeleteFlag = 0 AND ObjectID = " + std::to_string(owner));
    return record != nullptr ? Replaced(record->getAttrOr("Name")) : std::string();
}

}  // namespace

int CGfxNodeExForPlotFile::MakeUpOriginalDepartment_(plotmodel::MasterData& masterData) {
    const PlotFileReport report(m_plotLogger);
    GfxNode* patternNode = m_plotControl->getChild("DistributionPattern");
    if (patternNode == nullptr) {
        report.Log(plotmodel::kLevelError, "%s", msg::kNoPatternNode);
        return 0;
    }
    const std::string name = plotmodel::ReplaceAmpInText(*patternNode);
    if (name.empty()) {
        report.Log(plotmodel::kLevelError, "%s", msg::kEmptyPatternName);
        return 0;
    }
    if (CCodeFilter::validate(name) == 0) PlotFileReport::Raise(msg::kPatternNameForbidden, name.c_str());

    std::optional<PatternViewer> viewer;
    const std::string& mode = masterData.CooperationMode();
    if (mode == "QUILLON") {
        viewer = QuillonViewer(*m_request, m_userName, report);
    } else if (mode == "OTHER") {
        viewer = OtherViewer(masterData, m_userName);
    } else {
        report.Log(plotmodel::kLevelError, msg::kPatternCoopUnknown, kPlotControlTag);
    }
    if (!viewer) return 0;

    const std::vector<const GfxNode*>& rows = masterData.List(
        "pattern", "PatternID=" + jobcore_protocol::quoteSqlText(name) + " AND DeleteFlag=0 AND ShowFlag=1");
    if (rows.empty() || Replaced(rows.front()->getAttrOr("PatternID")) != name) {
        report.Log(plotmodel::kLevelError, msg::kPatternNotFound, name.c_str());
        return 0;
    }
    const GfxNode& first = *rows.front();
    const std::string uniqueId = first.getAttrOr("UniqueID");
    if (uniqueId.empty()) {
        report.Log(plotmodel::kLevelError, msg::kNoPatternInformation, name.c_str());
        return 0;
    }
    std::vector<std::unique_ptr<GfxNode>> records;
    for (const GfxNode* row : rows) {
        if (row->getAttrOr("UniqueID") != uniqueId || Replaced(row->getAttrOr("PatternID")) != name) continue;
        const std::string key = row->getAttrOr("GroupID");
        const GfxNode* record = jobcore_protocol::isWholeNumber(key)
                                    ? masterData.First("group", "ObjectID=" + key + " AND DeleteFlag=0")
                                    : nullptr;
        if (record == nullptr) {
            report.Log(plotmodel::kLevelDropped, msg::kPatternDepartmentGone, name.c_str(), key.c_str());
            continue;
        }
        records.push_back(record->duplicate(true));
    }
    if (records.empty()) {
        report.Log(plotmodel::kLevelError, msg::kNoPatternDepartment, name.c_str());
        return 0;
    }

    m_distributionPatternUniqueID = uniqueId;
    m_distributionPattern = name + msg::kPatternShared;
    if (viewer->administrator) {
        const std::string owner = OwnerName(masterData, *viewer, first.getAttrOr("OwnerID"));
        if (!owner.empty()) m_distributionPattern += " " + owner;
    }
    CreateDeptList_(masterData, records);
    return 1;
}
