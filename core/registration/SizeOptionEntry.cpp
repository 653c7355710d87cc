// The paper-size, rotation, stamp and finishing rows of one drawing detail. Only what
// the drawing's cell changes against its department's defaults is written: the cell's
// difference from the "OriginalDepartment" element decides every row.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "dav/GfxNode.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/CSignController.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "registration/EntryStatements.h"
#include "registration/MatrixReading.h"
#include "registration/SqlBatch.h"

namespace {

using jobcore_registration::FinishingRow;

// Pairs a Function element's Type text with the group name written into its row. The three tables
// below are searched separately, so a type counts only in the table its pass uses.
struct GroupName {
    std::string_view type;   // "Type" of a Function element
    std::string_view group;  // the server's after-process group
};

constexpr std::array<GroupName, 5> kFinishingGroups{{{"ステープル", "STAPLE"},
                                                     {"パンチ", "PUNCH"},
                                                     {"集約", "INTENSIVE"},
                                                     {"Z折り", "FOLD"},
                                                     {"両面", "BOTHSIDE"}}};
constexpr std::array<GroupName, 3> kPaperFoldGroups{
    {{"折り機スタンプ", "PAPERFOLD_STAMP"}, {"折り機パンチ", "PAPERFOLD_PUNCH"}, {"折り機耳折り", "PAPERFOLD_CORNER"}}};
constexpr std::array<GroupName, 3> kTrayGroups{{{"紙折り", "PAPERFOLD"}, {"給紙トレイ", "BIN"}, {"排紙先", "OUTPUTTRAY"}}};

constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr std::array<std::pair<std::string_view, int>, 2> kDirections{{{"Portrait", kPortrait},
                                                                       {"Landscape", kLandscape}}};
// Finishing that applies to every paper size is stored with this text as its size.
constexpr std::string_view kAnySize = "NULL";

// This is a linear search; an unknown type gives an empty view, which each caller treats as "skip
// this element".
template <std::size_t N>
std::string_view GroupOf(const std::array<GroupName, N>& table, std::string_view type) {
    for (const GroupName& entry : table) {
        if (entry.type == type) return entry.group;
    }
    return {};
}

// Maps the Turn text to the stored rotation: RIGHT gives 2, LEFT gives 1, and anything else, an
// empty value included, gives 0.
int RotationValue(std::string_view turn) {
    if (turn == "RIGHT") return 2;
    if (turn == "LEFT") return 1;
    return 0;
}

// What a detail adds to its batch, built completely before anything is appended.
class OptionRows {
public:
    // Every row this object builds carries both m_owner (derived from the user's ObjectID) and the
    // detail's ObjectID.
    OptionRows(std::string owner, long detailObjectId) : m_owner(std::move(owner)), m_detail(detailObjectId) {}

    // Only element children of PaperSize count; each one may add a scale row and a rotation row.
    void PaperSizes(const GfxNode& differences) {
        const GfxNode* paperSize = differences.getChild("PaperSize");
        if (paperSize == nullptr) return;
        for (int i = 0; i < paperSize->getChildSize(); ++i) {
            const GfxNode& size = *paperSize->getChild(i);
            if (size.getType() != GfxNode::kElement) continue;
            PaperSize(size);
        }
    }

    // One stamp element yields one row per direction attribute that is present, e.g. both Portrait
    // and Landscape set give rows with direction 1 and 2. An empty value still produces a row
    // here.
    void Stamps(const GfxNode& differences) {
        const GfxNode* stamps = differences.getChild("StampInformation");
        if (stamps == nullptr) return;
        for (int i = 0; i < stamps->getChildSize(); ++i) {
            const GfxNode& stamp = *stamps->getChild(i);
            if (stamp.getType() != GfxNode::kElement) continue;
            for (const auto& [attribute, direction] : kDirections) {
                if (const std::string* value = stamp.getAttr(attribute)) {
                    m_rows.push_back(jobcore_registration::StampRow(m_owner, m_detail, stamp.getAttrOr("Size"),
                                                                    direction, *value));
                }
            }
        }
    }

    // printerNo picks the PrinterFunction and PrinterFunction2 elements whose PrinterNo attribute
    // equals "1" or "2"; printerId is the ObjectID those rows record.
    void Finishing(const GfxNode& differences, int printerNo, long printerId) {
        const std::string number = std::to_string(printerNo);
        if (const GfxNode* functions =
                plotmodel::FindChildByNameAndAttr(differences, "PrinterFunction", "PrinterNo", number)) {
            PrinterFunctions(*functions, printerId);
        }
        if (const GfxNode* trays =
                plotmodel::FindChildByNameAndAttr(differences, "PrinterFunction2", "PrinterNo", number)) {
            TraysAndFolds(*trays, printerId);
        }
    }

    const std::vector<std::string>& rows() const { return m_rows; }

private:
    // The element's name picks the size row: Equal always gives 100 percent, Percent takes Value,
    // TurnChange writes no size row, and any other name maps the size to NewSize when it is
    // present.
    void PaperSize(const GfxNode& size) {
        const std::string sizeName = size.getAttrOr("Size");
        const std::string& kind = size.getName();
        if (kind == "Equal") {
            m_rows.push_back(jobcore_registration::SizeOptionRow(m_owner, m_detail, "SCALE_PERCENT", sizeName, "100"));
        } else if (kind == "Percent") {
            if (const std::string* value = size.getAttr("Value")) {
                m_rows.push_back(jobcore_registration::SizeOptionRow(m_owner, m_detail, "SCALE_PERCENT", sizeName, *value));
            }
        } else if (kind != "TurnChange") {
            if (const std::string* newSize = size.getAttr("NewSize")) {
                m_rows.push_back(jobcore_registration::SizeOptionRow(m_owner, m_detail, "SCALE_PAPER", sizeName, *newSize));
            }
        }
        // A rotation is stated whenever the element names one; an unchanged rotation
        // (TurnChange without a value) states nothing.
        const std::string* turn = size.getAttr("Turn");
        // e.g. a Percent element with Turn "LEFT" gives a scale row and a rotation row of 1. An
        // empty Turn on a TurnChange gives no row, but an empty Turn on any other kind gives
        // rotation 0.
        if (turn == nullptr || (kind == "TurnChange" && turn->empty())) return;
        m_rows.push_back(jobcore_registration::RotationRow(m_owner, m_detail, sizeName, RotationValue(*turn)));
    }

    // Two passes run over the same children, finishing types first and paper-fold types second, so
    // all finishing rows come before the paper-fold rows.
    void PrinterFunctions(const GfxNode& functions, long printerId) {
        for (int i = 0; i < functions.getChildSize(); ++i) {
            const GfxNode& function = *functions.getChild(i);
            if (function.getType() != GfxNode::kElement) continue;
            const std::string type = function.getAttrOr("Type");
            const std::string_view group = GroupOf(kFinishingGroups, type);
            if (group.empty()) continue;
            for (const auto& [attribute, direction] : kDirections) {
                const std::string* value = function.getAttr(attribute);
                // An absent or empty direction value writes nothing for that direction; the value
                // text goes through NumberOf before it is stored.
                if (value == nullptr || value->empty()) continue;
                m_rows.push_back(FinishingRow(m_owner, m_detail, printerId, jobcore_registration::NumberOf(*value),
                                              direction, group, kAnySize));
            }
        }
        for (int i = 0; i < functions.getChildSize(); ++i) {
            const GfxNode& function = *functions.getChild(i);
            if (function.getType() != GfxNode::kElement) continue;
            const std::string_view group = GroupOf(kPaperFoldGroups, function.getAttrOr("Type"));
            const std::string* check = function.getAttr("Check");
            // Paper-fold rows take their value from Check, carry direction 0 and apply to any
            // size. Unlike finishing rows, an empty Check still produces a row.
            if (group.empty() || check == nullptr) continue;
            m_rows.push_back(
                FinishingRow(m_owner, m_detail, printerId, jobcore_registration::NumberOf(*check), 0, group, kAnySize));
        }
    }

    // Tray, fold and output rows keep the element's own Size. Each element with a non-empty ID is
    // written for both directions, e.g. one BIN element gives two rows, with direction 1 and 2.
    void TraysAndFolds(const GfxNode& trays, long printerId) {
        for (int i = 0; i < trays.getChildSize(); ++i) {
            const GfxNode& function = *trays.getChild(i);
            if (function.getType() != GfxNode::kElement) continue;
            const std::string_view group = GroupOf(kTrayGroups, function.getAttrOr("Type"));
            const std::string* id = function.getAttr("ID");
            if (group.empty() || id == nullptr || id->empty()) continue;
            for (const int direction : {kPortrait, kLandscape}) {
                m_rows.push_back(FinishingRow(m_owner, m_detail, printerId, jobcore_registration::NumberOf(*id),
                                              direction, group, function.getAttrOr("Size")));
            }
        }
    }

    std::string m_owner;
    long m_detail;
    std::vector<std::string> m_rows;
};

// The cell's differences from the department's defaults; cells of a hand-built matrix
// are plain nodes, so those are compared through a copy.
std::unique_ptr<CGfxNodeExForOutputControl> DifferencesOf(const GfxNode& cell, const GfxNode& defaults) {
    if (const auto* outputControl = dynamic_cast<const CGfxNodeExForOutputControl*>(&cell)) {
        return outputControl->GetDifferent(defaults);
    }
    // The copy exists only for this call; the differences come back as their own node.
    CGfxNodeExForOutputControl copy;
    plotmodel::CopyNodeInto(copy, cell);
    return copy.GetDifferent(defaults);
}

}  // namespace

// First checks every input; then appends to batch the option rows of one detail. Nothing is
// appended unless all checks pass and the differences exist, and nothing is sent from here.
int CSignController::EntrySizeOptionAndAfterProcTableQuery(long detailObjectId, long printer1, long printer2,
                                                           const GfxNode* originalDepartment,
                                                           const GfxNode* outputControl, GfxNode* batch) {
    const char* const operation = "CSignController::EntrySizeOptionAndAfterProcTableQuery";
    if (outputControl == nullptr) return Fail_(operation, "パラメータエラー [pFileNode == NULL]");
    if (originalDepartment == nullptr) return Fail_(operation, "パラメータエラー [pOrgDeptInfo == NULL]");
    if (detailObjectId <= 0) return Fail_(operation, "パラメータエラー [lDetailObjectID <= 0]");
    if (batch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    // SetUserObjectID must come before a run, since every row names its owner.
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    if (getRequest() == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");

    const auto differences = DifferencesOf(*outputControl, *originalDepartment);
    if (!differences) return Fail_(operation, "用紙サイズ情報／後処理情報の差分情報の取得に失敗しました。");
    OptionRows rows(jobcore_registration::OwnerValue(m_userObjectId), detailObjectId);
    rows.PaperSizes(*differences);
    rows.Stamps(*differences);
    // A printer ObjectID of 0 or less is skipped, so that printer gets no finishing rows.
    if (printer1 > 0) rows.Finishing(*differences, 1, printer1);
    if (printer2 > 0) rows.Finishing(*differences, 2, printer2);
    // Rows are appended in this order: sizes and rotations, stamps, printer 1, then printer 2.
    for (const std::string& row : rows.rows()) jobcore_registration::AppendSql(*batch, row);
    return 0;
}
