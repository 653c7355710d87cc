/*
 * Builds a department's PrinterSettings for one print order by chaining master-data lookups.
 * group_printer gives the printer key, printer its name, printer_afterProc_group the department's
 * choices, and printer_afterProc the catalogue entry each choice refers to. Non-tray choices fill
 * the function record, and tray-group choices fill the tray record. One catalogue query per
 * function type decides what is offered. A lookup that finds nothing or throws GfxException marks
 * the settings incomplete instead of failing the caller.
 */
#include "plotmodel/MasterPrinterSettings.h"

#include "dav/GfxException.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/MasterData.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "protocol/SqlLiteral.h"

namespace plotmodel {

namespace {

using Functions = PRINTER_FUNCTION_INFORMATION;
using Trays = PRINTER_FUNCTION2_INFORMATION;

// kNotTrayGroups takes undeleted choices outside PAPERFOLD, BIN and OUTPUTTRAY. kTrayGroups takes
// only those three groups with PrintDirect = 1, so no choice row is read by both.
constexpr const char* kNotTrayGroups =
    " AND DeleteFlag=0 AND NOT (AfterProcGroupName = 'PAPERFOLD' OR AfterProcGroupName = 'BIN' OR "
    "AfterProcGroupName = 'OUTPUTTRAY')";
constexpr const char* kTrayGroups =
    " AND DeleteFlag=0 AND PrintDirect = 1 And (AfterProcGroupName = 'PAPERFOLD' OR AfterProcGroupName = 'BIN' OR "
    "AfterProcGroupName = 'OUTPUTTRAY')";

// The server group name of function type i (the order of kFunctionTypeCount).
std::string_view ServerGroupOfType(std::size_t type) {
    // Types below kFunctionCount index the printer function names, and the rest index the
    // paper-fold names shifted down by kFunctionCount. For example, type kFunctionCount + 1 reads
    // kPaperFoldServerNames[1].
    return type < Functions::kFunctionCount ? Functions::kServerGroupNames[type]
                                            : Functions::kPaperFoldServerNames[type - Functions::kFunctionCount];
}

bool SameNumber(const GfxNode& row, std::string_view attribute, const std::string& value) {
    // A missing attribute never matches, and present values are compared as integers rather than
    // as text.
    return row.getAttr(attribute) != nullptr && AttrToInt(row, attribute) == TextToInt(value);
}

// The catalogue entries a choice row may refer to; null (incomplete) when its
// Printer_afterProcID is not a key.
const std::vector<const GfxNode*>* CatalogueEntriesOf(MasterData& masterData, const GfxNode& choice) {
    const std::string id = choice.getAttrOr("Printer_afterProcID");
    // The id is placed unquoted into the condition, so only whole numbers are used.
    if (!jobcore_protocol::isWholeNumber(id)) return nullptr;
    return &masterData.List("printer_afterProc", "AfterProcID=" + id);
}

// Reads the choice rows of `condition`, handing each with its catalogue entry to add.
template <typename Add>
void ReadChoices(MasterData& masterData, const std::string& condition, PrinterSettings& settings, Add add) {
    for (const GfxNode* choice : masterData.List("printer_afterProc_group", condition)) {
        const std::vector<const GfxNode*>* entries = CatalogueEntriesOf(masterData, *choice);
        const GfxNode* entry = entries != nullptr ? FindCatalogueEntry_(*entries, settings.key, *choice) : nullptr;
        // A choice without a catalogue entry marks the settings incomplete, but the remaining
        // choices are still added.
        if (entry == nullptr) {
            settings.complete = false;
            continue;
        }
        add(*choice, *entry);
    }
}

void ReadAssignedPrinter(MasterData& masterData, const std::string& groupKey, PrinterSettings& settings) {
    const std::string& key = settings.key;
    if (const GfxNode* printer = masterData.First("printer", "ObjectID=" + key + " AND DeleteFlag=0")) {
        settings.name = printer->getAttrOr("Name");
    } else {
        // A missing printer record leaves the name empty, and the choices are still read.
        settings.complete = false;
    }
    const std::string pair = "GroupID=" + groupKey + " AND PrinterID=" + key;
    ReadChoices(masterData, pair + kNotTrayGroups, settings, [&](const GfxNode& choice, const GfxNode& entry) {
        AddAfterProcChoice_(settings.functions, choice, entry);
    });
    ReadChoices(masterData, pair + kTrayGroups, settings,
                [&](const GfxNode& choice, const GfxNode& entry) { AddTrayChoice_(settings.trays, choice, entry); });
    for (std::size_t type = 0; type < kFunctionTypeCount; ++type) {
        const std::string condition = "DeleteFlag=0 AND PrinterID=" + key + " AND AfterProcGroupName=" +
                                      jobcore_protocol::quoteSqlText(ServerGroupOfType(type));
        // A type is offered when the printer's catalogue has at least one undeleted entry of that
        // group.
        settings.offered[type] = !masterData.List("printer_afterProc", condition).empty();
    }
}

}  // namespace

const GfxNode* FindCatalogueEntry_(const std::vector<const GfxNode*>& entries, const std::string& printerKey,
                                   const GfxNode& choice) {
    const std::string group = choice.getAttrOr("AfterProcGroupName");
    const GfxNode* samePrinter = nullptr;
    const GfxNode* sameGroup = nullptr;
    for (const GfxNode* entry : entries) {
        // A deleted entry is a choice the printer no longer offers.
        if (!SameNumber(*entry, "PrinterID", printerKey) || AttrToInt(*entry, "DeleteFlag") != 0) continue;
        if (samePrinter == nullptr) samePrinter = entry;
        if (entry->getAttrOr("AfterProcGroupName") != group) continue;
        if (sameGroup == nullptr) sameGroup = entry;
        // A direction match returns at once. Otherwise the loop runs to the end, and the first
        // same-group entry, then the first same-printer entry, is used.
        if (SameNumber(*entry, "PrintDirect", choice.getAttrOr("PrintDirect"))) return entry;
    }
    return sameGroup != nullptr ? sameGroup : samePrinter;
}

void AddAfterProcChoice_(PRINTER_FUNCTION_INFORMATION& info, const GfxNode& choice, const GfxNode& entry) {
    const std::string group = entry.getAttrOr("AfterProcGroupName");
    // The five group kinds index the functions through GetAfterProcGroupKind, and every other kind
    // is tried as a paper fold.
    if (CGfxNodeExForOutputControl::isAfterProcGroupKind(group)) {
        PRINTER_FUNCTION_ELEMENT& function =
            info.functions[static_cast<std::size_t>(CGfxNodeExForOutputControl::GetAfterProcGroupKind(group))];
        const std::string value = entry.getAttrOr("AfterProcID");
        const int direction = AttrToInt(choice, "PrintDirect");
        function.check = 1;
        // For example, PrintDirect 0 fills both directions and 2 fills only landscape. Any other
        // value sets check without storing a value.
        if (direction == 0 || direction == 1) function.portrait = value;
        if (direction == 0 || direction == 2) function.landscape = value;
        return;
    }
    const int fold = CGfxNodeExForOutputControl::GetPaperFoldAfterProcGroupKind(group);
    // A negative fold kind means the group is none of the paper folds, and nothing is recorded.
    if (fold >= 0) info.paperFoldChecks[static_cast<std::size_t>(fold)] = 1;
}

void AddTrayChoice_(PRINTER_FUNCTION2_INFORMATION& info, const GfxNode& choice, const GfxNode& entry) {
    const int type = IndexIn(Trays::kServerGroupNames, entry.getAttrOr("AfterProcGroupName"));
    const int size = IndexIn(PAPER_SIZE_INFORMATION::kSizeNames, choice.getAttrOr("PaperSize"));
    // An unknown tray group or paper size leaves the record unchanged.
    if (type < 0 || size < 0) return;
    const auto sizeIndex = static_cast<std::size_t>(size);
    const auto typeIndex = static_cast<std::size_t>(type);
    // Only size and type pairs that IsUsed accepts are stored, and a later choice for the same
    // pair overwrites the earlier ID.
    if (Trays::IsUsed(sizeIndex, typeIndex)) info.sizes[sizeIndex].ids[typeIndex] = entry.getAttrOr("AfterProcID");
}

PrinterSettings ReadPrinterSettings(MasterData& masterData, const std::string& groupKey, int printOrder) {
    PrinterSettings settings;
    try {
        const GfxNode* link =
            masterData.First("group_printer", "GroupID=" + groupKey + " AND PrintOrder=" + std::to_string(printOrder) +
                                                  " AND DeleteFlag=0");
        // With no link row the printer is simply unassigned: assigned stays false and complete
        // stays true.
        if (link == nullptr) return settings;
        settings.key = link->getAttrOr("PrinterID");
        // A key of -1 is how a department without this printer is sometimes stored.
        if (settings.key == "-1") return PrinterSettings{};
        settings.assigned = true;
        // A key that is not a number cannot be put unquoted into later conditions, so reading
        // stops and the settings are marked incomplete.
        if (!jobcore_protocol::isWholeNumber(settings.key)) {
            settings.complete = false;
            return settings;
        }
        // Until the catalogue says otherwise, nothing chosen is taken away.
        settings.offered.fill(true);
        ReadAssignedPrinter(masterData, groupKey, settings);
    } catch (const GfxException&) {
        // A GfxException from any lookup keeps what was read so far and marks the settings
        // incomplete.
        settings.complete = false;
    }
    return settings;
}

}  // namespace plotmodel
