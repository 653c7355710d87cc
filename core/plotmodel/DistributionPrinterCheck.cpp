// Before a job is registered, every department's printers must be models the server
// can drive.

#include <algorithm>
#include <string>
#include <vector>

#include "jobcore/CGfxNodeExForDistributionList.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace {

// The models the server knows: the Name of every child of wps/answer/PrinterList.
std::vector<std::string> PrinterModelNames(const GfxNode* answer) {
    std::vector<std::string> names;
    // A null answer or a missing PrinterList gives an empty list, which the caller treats as a
    // failed check.
    const GfxNode* list = answer != nullptr ? answer->getChild("wps/answer/PrinterList") : nullptr;
    if (list == nullptr) return names;
    for (int i = 0; i < list->getChildSize(); ++i) {
        // Children without a Name attribute are skipped, so they add no empty entry to the list.
        if (const std::string* name = list->getChild(i)->getAttr("Name")) names.push_back(*name);
    }
    return names;
}

// The model (printer record Name) of the printer with this key; empty when there is none.
std::string GetPrinterMachineName_(CRequest& request, const std::string& printerKey) {
    // The key is turned into an integer and back before it goes into the filter, so only a number
    // is placed in the query text.
    const std::string filter = "ObjectID=" + std::to_string(plotmodel::TextToInt(printerKey)) + " AND DeleteFlag=0";
    const std::unique_ptr<GfxNodeEx> answer = request.item_list("printer", filter);
    const GfxNode* record = answer != nullptr ? answer->getChild("wps/answer/record") : nullptr;
    // Only the first record is read, and an empty string is returned when there is no answer or no
    // record.
    return record != nullptr ? record->getAttrOr("Name") : std::string();
}

bool CheckPrinterNames_(const std::vector<std::string>& models, const std::string& machineName) {
    // The comparison is exact and case-sensitive against the names the server listed.
    return std::ranges::find(models, machineName) != models.end();
}

// ordinal: "第一" or "第二".
std::string MissingPrinterMessage(const std::string& department, const char* ordinal, const std::string& model) {
    return "部署 \"" + department + "\" の" + ordinal + "プリンタに設定されたプリンタ機種 \"" + model +
           "\" が見つかりません。管理者へ確認してください。";
}

}  // namespace

bool CGfxNodeExForDistributionList::CheckExistPrinterInDistributionList(CRequest& request, CRequest2& request2,
                                                                        const GfxNode& departments, int& number,
                                                                        std::string& message) {
    // These are reset first, so a failure caused by a missing model list leaves number at -1 and
    // message empty.
    number = -1;
    message.clear();
    const std::vector<std::string> models = PrinterModelNames(request2.getPrinterList().get());
    // Without a model list no department can pass, so the check fails without naming one.
    if (models.empty()) return false;

    for (int i = 0; i < departments.getChildSize(); ++i) {
        const GfxNode& department = *departments.getChild(i);
        // Non-element children still advance i, so number is a child index rather than a count of
        // departments.
        if (department.getType() != kElement) continue;
        // An original department names itself in Name, a matrix column in DeptName.
        const std::string* name = department.getAttr("Name");
        const std::string deptName = name != nullptr ? *name : department.getAttrOr("DeptName");

        std::string machine = GetPrinterMachineName_(request, department.getAttrOr("Printer01ID"));
        const char* ordinal = "第一";
        bool found = CheckPrinterNames_(models, machine);
        // The second printer is checked only after the first passes and only when it has a key.
        // machine and ordinal are then overwritten, so the message names whichever printer failed.
        if (found) {
            const std::string secondKey = department.getAttrOr("Printer02ID");
            if (!secondKey.empty()) {
                machine = GetPrinterMachineName_(request, secondKey);
                ordinal = "第二";
                found = CheckPrinterNames_(models, machine);
            }
        }
        // The check stops at the first failing department, and later departments are not examined.
        if (!found) {
            number = i;
            message = MissingPrinterMessage(deptName, ordinal, machine);
            DIZIZ_SYSLOG(EL_WARNING) << "CGfxNodeExForDistributionList::CheckExistPrinterInDistributionList"
                                     << "：" << message;
            return false;
        }
    }
    return true;
}
