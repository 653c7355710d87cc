/*
 * Keeps a distribution matrix as a node tree. The list's children are department columns, each
 * made from an output control. Each column holds one distribution cell per drawing row.
 * AddDepartment appends a column, numbered from the list's MaxDeptNo. AddFileInfo appends a row
 * across every column. The swap and delete methods move or remove a row in every column at once,
 * so the columns stay aligned.
 */
#include "jobcore/CGfxNodeExForDistributionList.h"

#include <utility>
#include <vector>

#include "jobcore/DIzizSystemLogStream.h"
#include "plotmodel/DistributionCell.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace {

constexpr std::string_view kDistributionList = "DistributionList";
constexpr std::string_view kDepartmentCode = "DepartmentCode";

// The department attributes a column takes over from its output control.
constexpr std::string_view kDepartmentAttributes[] = {"t_group_ObjectID", "Printer01",   "Printer02",
                                                      "Printer01ID",      "Printer02ID", "PrintDirection",
                                                      "PrintJobUnit",     "PrintSouhu"};

// The output control among `departments` that a column was made from.
const GfxNode* FindOutputControlOf(const GfxNode& departments, const GfxNode& department) {
    // The object id is tried first; when it is empty or unmatched, the column's DeptName is
    // matched against the control's Name.
    const std::string objectId = department.getAttrOr("t_group_ObjectID");
    if (!objectId.empty()) {
        if (const GfxNode* found = plotmodel::FindChildByAttr(departments, "t_group_ObjectID", objectId)) return found;
    }
    return plotmodel::FindChildByAttr(departments, "Name", department.getAttrOr("DeptName"));
}

void SwapChildren(GfxNode& parent, int i, int j) {
    // Removing the later child first keeps index i pointing at the earlier child.
    if (i == j) return;
    if (i > j) std::swap(i, j);
    std::unique_ptr<GfxNode> later = parent.del(j, false);
    std::unique_ptr<GfxNode> earlier = parent.del(i, false);
    parent.insert(std::move(later), parent.getChild(i));
    parent.insert(std::move(earlier), parent.getChild(j));
}

bool InRange(int index, int size) { return index >= 0 && index < size; }

}  // namespace

CGfxNodeExForDistributionList::CGfxNodeExForDistributionList() : GfxNodeEx(kElement, std::string(kDistributionList)) {}

CGfxNodeExForDistributionList::CGfxNodeExForDistributionList(int type, std::string name)
    : GfxNodeEx(type, std::move(name)) {}

CGfxNodeExForDistributionList::~CGfxNodeExForDistributionList() = default;

// Nodes named DepartmentCode, and cells, thus come out as output control nodes.
std::unique_ptr<GfxNode> CGfxNodeExForDistributionList::makeEmpty(int type, std::string name) const {
    // The list (and a document read into one) copies as a list; departments and cells
    // are output controls.
    if (type == kDocument || name == kDistributionList) {
        return std::make_unique<CGfxNodeExForDistributionList>(type, std::move(name));
    }
    return std::make_unique<CGfxNodeExForOutputControl>(type, std::move(name));
}

void CGfxNodeExForDistributionList::Initialize() {
    plotmodel::ResetNode(*this);
    setType(kElement);
    setName(std::string(kDistributionList));
    // Starts at -1 so that the first department added gets number 0.
    setAttr("MaxDeptNo", -1LL);
}

GfxNode* CGfxNodeExForDistributionList::AddDepartment(const GfxNode& outputControl, const GfxNode& drawingList) {
    const std::string* lastNumber = getAttr("MaxDeptNo");
    // A missing MaxDeptNo counts as -1: a list at MaxDeptNo 2 gives its new column number 3.
    const int deptNo = (lastNumber != nullptr ? plotmodel::AttrToInt(*this, "MaxDeptNo") : -1) + 1;

    std::unique_ptr<GfxNode> department = makeEmpty(kElement, std::string(kDepartmentCode));
    const std::string deptName = outputControl.getAttrOr("Name");
    department->setAttr("DeptNo", static_cast<long long>(deptNo));
    department->setAttr("DeptName", deptName);
    for (std::string_view name : kDepartmentAttributes) department->setAttr(name, outputControl.getAttrOr(name));
    for (int i = 0; i < drawingList.getChildSize(); ++i) {
        const GfxNode& drawing = *drawingList.getChild(i);
        // Only children that count as drawings get a cell, so a new column may have fewer rows
        // than its neighbours.
        if (plotmodel::IsDrawing(drawing)) department->add(plotmodel::MakeDistributionCell(outputControl, drawing));
    }

    // Logged before anything changes: a log failure leaves the list as it was.
    DIZIZ_SYSLOG(EL_INFO) << "CGfxNodeExForDistributionList::AddDepartment : No." << deptNo << " 部署名[" << deptName
                          << "]が、出図マトリクスに追加されました。";
    setAttr("MaxDeptNo", static_cast<long long>(deptNo));
    return add(std::move(department));
}

// All cells are built before any is attached. A column whose output control is missing returns 0
// with the matrix unchanged; success returns 1.
int CGfxNodeExForDistributionList::AddFileInfo(const GfxNode& drawing, const GfxNode& departments) {
    std::vector<std::unique_ptr<GfxNode>> cells;
    for (int i = 0; i < getChildSize(); ++i) {
        const GfxNode& department = *getChild(i);
        const GfxNode* outputControl = FindOutputControlOf(departments, department);
        if (outputControl == nullptr) {
            DIZIZ_SYSLOG(EL_WARNING) << "CGfxNodeExForDistributionList::AddFileInfo : 部署["
                                     << department.getAttrOr("DeptName") << "]の出図設定が見つかりません。";
            return 0;
        }
        cells.push_back(plotmodel::MakeDistributionCell(*outputControl, drawing));
    }
    const GfxNode* fileName = drawing.getChild("FileName");
    const GfxNode* serialNo = drawing.getChild("SerialNo");
    DIZIZ_SYSLOG(EL_INFO) << "CGfxNodeExForDistributionList::AddDepartment : No."
                          << (serialNo != nullptr ? serialNo->getText() : std::string()) << " ファイル["
                          << (fileName != nullptr ? fileName->getText() : std::string())
                          << "]が、出図マトリクスに追加されました。";
    // Cell i goes to child i, the column it was built for.
    for (std::size_t i = 0; i < cells.size(); ++i) getChild(static_cast<int>(i))->add(std::move(cells[i]));
    return 1;
}

// The size is the column count times the row count of the first DepartmentCode column; a node with
// another name, or no such column, gives 0.
int CGfxNodeExForDistributionList::GetDistributionElementNum() const {
    if (getName() != kDistributionList) return 0;
    const GfxNode* first = getChild(kDepartmentCode);
    if (first == nullptr) return 0;
    return getChildSize() * first->getChildSize();
}

// Row and column count from 1; a cell that is not an output control node also gives null.
CGfxNodeExForOutputControl* CGfxNodeExForDistributionList::GetNodeFromGridNo(int row, int column) const {
    const GfxNode* department = getChild(column - 1);
    if (department == nullptr) return nullptr;
    return dynamic_cast<CGfxNodeExForOutputControl*>(department->getChild(row - 1));
}

// Returns 0 once swapped, and 1 when there are no columns or either index is outside any column's
// rows.
int CGfxNodeExForDistributionList::SwapRowNode(int i, int j) {
    if (getChildSize() == 0) return 1;
    for (int d = 0; d < getChildSize(); ++d) {
        const int cells = getChild(d)->getChildSize();
        if (!InRange(i, cells) || !InRange(j, cells)) return 1;
    }
    for (int d = 0; d < getChildSize(); ++d) SwapChildren(*getChild(d), i, j);
    return 0;
}

// Returns 1 once deleted, and 0 when there are no columns or the index is outside any column's
// rows; all columns are checked first so that none changes on failure.
int CGfxNodeExForDistributionList::DeleteRowNode(int i) {
    if (getChildSize() == 0) return 0;
    for (int d = 0; d < getChildSize(); ++d) {
        if (!InRange(i, getChild(d)->getChildSize())) return 0;
    }
    for (int d = 0; d < getChildSize(); ++d) getChild(d)->del(i);
    return 1;
}

// Returns 1 once swapped, 0 when either index is not a column.
int CGfxNodeExForDistributionList::SwapColNode(int i, int j) {
    if (!InRange(i, getChildSize()) || !InRange(j, getChildSize())) return 0;
    SwapChildren(*this, i, j);
    return 1;
}

// Returns 1 once the column is deleted, 0 when the index is out of range.
int CGfxNodeExForDistributionList::DeleteColNode(int i) {
    if (!InRange(i, getChildSize())) return 0;
    del(i);
    return 1;
}
