// The plot matrix: building columns and rows, finding cells, and editing rows and
// columns without disturbing the other cells.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "PlotTestSupport.h"
#include "jobcore/CGfxNodeExForDistributionList.h"

namespace {

void AddDrawing(GfxNode& drawingList, int serial) {
    GfxNode* drawing = drawingList.spawn("Drawing");
    GfxNode* fileName = drawing->spawn("FileName", "plan&amp;" + std::to_string(serial) + ".tif");
    drawing->spawn("SerialNo", std::to_string(serial));
    if (serial == 2) {
        fileName->setAttr("IsQuillon", "TRUE");
        fileName->setAttr("DeploymentId", "dep");
        fileName->setAttr("EntryId", "ent");
        fileName->setAttr("FolderId", "fol");
        fileName->setAttr("PortraitType", "tiff");
    }
    if (serial == 3) {
        GfxNode* size = drawing->spawn("OriginalSize");
        size->setAttr("Xmm", "420");
        size->setAttr("Ymm", "297");
    }
}

std::unique_ptr<CGfxNodeExForOutputControl> MakeDepartment(int index) {
    PRINT_INFORMATION info = plottest::SampleSettings();
    info.basic.copies = index;
    auto control = plottest::MakeOutputControl(info, "D" + std::to_string(index));
    control->SetDeptObjectID(std::to_string(10 + index));
    control->setAttr("Printer01", "P" + std::to_string(index));
    control->setAttr("Printer01ID", std::to_string(100 + index));
    return control;
}

// Three departments of four drawings each, so the list holds 12 cells. Each child of the list is
// one department column, and each of its children is one drawing row.
class DistributionList : public ::testing::Test {
protected:
    void SetUp() override {
        for (int serial = 1; serial <= 4; ++serial) AddDrawing(drawings, serial);
        for (int d = 1; d <= 3; ++d) departments.add(MakeDepartment(d));
        list.Initialize();
        // Each department is added with the whole drawing list, so every column gets one cell per
        // drawing in drawing order.
        for (int d = 0; d < 3; ++d) list.AddDepartment(*departments.getChild(d), drawings);
    }

    // "D1:1,2,3,4" per department, in column order.
    std::vector<std::string> Grid() const {
        std::vector<std::string> grid;
        for (int d = 0; d < list.getChildSize(); ++d) {
            const GfxNode& department = *list.getChild(d);
            std::string column = department.getAttrOr("DeptName") + ":";
            for (int r = 0; r < department.getChildSize(); ++r) {
                // A comma goes before every serial but the first, so a column with no cells still
                // yields "D1:".
                column += (r == 0 ? "" : ",") + department.getChild(r)->getAttrOr("SerialNo");
            }
            grid.push_back(column);
        }
        return grid;
    }

    // Each cell's XML by department name and serial number.
    std::map<std::string, std::string> CellsByKey() const {
        // Keys look like "D2/3". Department names and serials are unique here, so each cell has
        // exactly one key whatever its position. That lets an edit that moves cells be checked
        // cell by cell.
        std::map<std::string, std::string> cells;
        for (int d = 0; d < list.getChildSize(); ++d) {
            const GfxNode& department = *list.getChild(d);
            for (int r = 0; r < department.getChildSize(); ++r) {
                const GfxNode& cell = *department.getChild(r);
                cells[department.getAttrOr("DeptName") + "/" + cell.getAttrOr("SerialNo")] = cell.getXml();
            }
        }
        return cells;
    }

    // The source drawings; AddDrawing fills it in SetUp.
    GfxNodeEx drawings{GfxNode::kElement, "DrawingList"};
    // Owns the department settings nodes. They are read by AddDepartment and again by AddFileInfo,
    // which needs one for every column.
    GfxNodeEx departments{GfxNode::kElement, "OriginalDepartment"};
    CGfxNodeExForDistributionList list;
};

// An initialized empty list has no cells, and every grid look-up is null. SwapRowNode(0, 0) is
// rejected with 1 and DeleteRowNode(0) with 0, matching the return conventions of the edit cases
// below.
TEST(DistributionListEmpty, InitializeStartsWithoutDepartments) {
    CGfxNodeExForDistributionList list;
    list.spawn("Leftover");
    list.Initialize();
    EXPECT_EQ(list.getXml(), "<DistributionList MaxDeptNo=\"-1\"/>");
    EXPECT_EQ(list.GetDistributionElementNum(), 0);
    EXPECT_EQ(list.GetNodeFromGridNo(1, 1), nullptr);
    EXPECT_EQ(list.SwapRowNode(0, 0), 1);
    EXPECT_EQ(list.DeleteRowNode(0), 0);
}

TEST_F(DistributionList, DepartmentsAreNumberedInOrderOfAddition) {
    // Three departments numbered from 0 leave MaxDeptNo at 2.
    EXPECT_EQ(list.getAttrOr("MaxDeptNo"), "2");
    const GfxNode& third = *list.getChild(2);
    // Only the opening tag, up to the first '>', is compared, so the cells inside do not matter.
    // The attribute order and the escaped cover sheet name from the sample settings are part of
    // the expectation.
    EXPECT_EQ(third.getXml().substr(0, third.getXml().find('>') + 1),
              "<DepartmentCode DeptNo=\"2\" DeptName=\"D3\" t_group_ObjectID=\"13\" Printer01=\"P3\" Printer02=\"\" "
              "Printer01ID=\"103\" Printer02ID=\"\" PrintDirection=\"0\" PrintJobUnit=\"1\" "
              "PrintSouhu=\"cover&amp;sheet.xml\">");
    EXPECT_EQ(list.getChild(0)->getAttrOr("DeptNo"), "0");
}

TEST_F(DistributionList, TwelveCellsAndTheGridFindsTheLastOfTheThirdDepartment) {
    // 4 drawings × 3 departments = 12.
    EXPECT_EQ(list.GetDistributionElementNum(), 12);
    // Grid numbers are 1-based (row, column): (4, 3) is child 3 of department child 2.
    const CGfxNodeExForOutputControl* cell = list.GetNodeFromGridNo(4, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell, list.getChild(2)->getChild(3));
    EXPECT_EQ(cell->getAttrOr("SerialNo"), "4");

    // Row 0, row 5 and column 4 each fall outside 1..4 by 1..3, so each gives null.
    EXPECT_EQ(list.GetNodeFromGridNo(0, 1), nullptr);
    EXPECT_EQ(list.GetNodeFromGridNo(5, 1), nullptr);
    EXPECT_EQ(list.GetNodeFromGridNo(1, 4), nullptr);

    // The count is expected to drop to 0 as soon as the node no longer carries the name
    // DistributionList, even though the cells are still there.
    list.setName("Other");
    EXPECT_EQ(list.GetDistributionElementNum(), 0);
}

TEST_F(DistributionList, CellsCarryTheDrawingAndTheDepartmentSettings) {
    // Row 1 of column 2 is drawing 1 in D2, so its copies come from MakeDepartment(2).
    const CGfxNodeExForOutputControl& plain = *list.GetNodeFromGridNo(1, 2);
    EXPECT_EQ(plain.getAttrOr("FileName"), "plan&1.tif");
    EXPECT_EQ(plain.getAttrOr("SerialNo"), "1");
    EXPECT_EQ(plain.getAttrOr("Name"), "D2");
    EXPECT_EQ(plain.getAttr("IsQuillon"), nullptr);
    EXPECT_EQ(plain.getAttr("HaveSizeInfo"), nullptr);

    SYUTUZU_BASIC_INFORMATION basic;
    // The getters return 1 when they could read the settings.
    ASSERT_EQ(plain.GetBasicInformation(basic), 1);
    EXPECT_EQ(basic.copies, 2);
    PAPER_SIZE_INFORMATION sizes;
    ASSERT_EQ(plain.GetPaperSizeInfo(sizes), 1);
    EXPECT_EQ(sizes, plottest::SampleSettings().paperSize);

    const CGfxNodeExForOutputControl& quillon = *list.GetNodeFromGridNo(2, 1);
    EXPECT_EQ(quillon.getAttrOr("IsQuillon"), "TRUE");
    EXPECT_EQ(quillon.getAttrOr("DeploymentId"), "dep");
    EXPECT_EQ(quillon.getAttrOr("EntryId"), "ent");
    EXPECT_EQ(quillon.getAttrOr("FolderId"), "fol");
    EXPECT_EQ(quillon.getAttrOr("PortraitType"), "tiff");

    const CGfxNodeExForOutputControl& measured = *list.GetNodeFromGridNo(3, 1);
    // Only serial 3 had an OriginalSize, and its 420 × 297 mm is expected to come back with the
    // size name A3 and direction 2.
    EXPECT_EQ(measured.getAttrOr("HaveSizeInfo"), "1");
    EXPECT_EQ(measured.getAttrOr("OrgXmm"), "420");
    EXPECT_EQ(measured.getAttrOr("OrgYmm"), "297");
    EXPECT_EQ(measured.getAttrOr("OrgSizeName"), "A3");
    EXPECT_EQ(measured.getAttrOr("OrgDirection"), "2");
}

// edit runs against the fixture's list and returns the method's result, which is compared with
// expectedResult.
struct EditCase {
    const char* name;
    std::function<int(CGfxNodeExForDistributionList&)> edit;
    int expectedResult;
    std::vector<std::string> expectedGrid;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class DistributionListEdit : public DistributionList, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DistributionListEdit, MovesOnlyWhatItNamesAndKeepsEveryOtherCellIntact) {
    const EditCase& c = GetParam();
    const std::map<std::string, std::string> before = CellsByKey();
    EXPECT_EQ(c.edit(list), c.expectedResult);
    EXPECT_EQ(Grid(), c.expectedGrid);
    // Every cell that remains must have the same XML as before, so edits only move or drop whole
    // cells. A key that did not exist before makes before.at throw, which fails the test.
    for (const auto& [key, xml] : CellsByKey()) EXPECT_EQ(xml, before.at(key)) << key;
}

const std::vector<std::string> kUnchanged = {"D1:1,2,3,4", "D2:1,2,3,4", "D3:1,2,3,4"};

// Indices here are 0-based, unlike GetNodeFromGridNo. SwapRowNode returns 0 on success and 1 on
// rejection. DeleteRowNode, SwapColNode and DeleteColNode return 1 on success and 0 on rejection.
// A swap with itself counts as success. A row edit changes every column at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistributionListEdit,
    ::testing::Values(
        EditCase{
            "SwapRows", [](auto& l) { return l.SwapRowNode(0, 3); }, 0, {"D1:4,2,3,1", "D2:4,2,3,1", "D3:4,2,3,1"}},
        EditCase{"SwapRowsReversed",
                 [](auto& l) { return l.SwapRowNode(2, 1); },
                 0,
                 {"D1:1,3,2,4", "D2:1,3,2,4", "D3:1,3,2,4"}},
        EditCase{"SwapRowWithItself", [](auto& l) { return l.SwapRowNode(2, 2); }, 0, kUnchanged},
        EditCase{"SwapRowOutOfRange", [](auto& l) { return l.SwapRowNode(1, 4); }, 1, kUnchanged},
        EditCase{"SwapRowNegative", [](auto& l) { return l.SwapRowNode(-1, 0); }, 1, kUnchanged},
        EditCase{"DeleteRow", [](auto& l) { return l.DeleteRowNode(1); }, 1, {"D1:1,3,4", "D2:1,3,4", "D3:1,3,4"}},
        EditCase{"DeleteRowOutOfRange", [](auto& l) { return l.DeleteRowNode(4); }, 0, kUnchanged},
        EditCase{
            "SwapColumns", [](auto& l) { return l.SwapColNode(2, 0); }, 1, {"D3:1,2,3,4", "D2:1,2,3,4", "D1:1,2,3,4"}},
        EditCase{"SwapNeighbourColumns",
                 [](auto& l) { return l.SwapColNode(0, 1); },
                 1,
                 {"D2:1,2,3,4", "D1:1,2,3,4", "D3:1,2,3,4"}},
        EditCase{"SwapColumnWithItself", [](auto& l) { return l.SwapColNode(1, 1); }, 1, kUnchanged},
        EditCase{"SwapColumnOutOfRange", [](auto& l) { return l.SwapColNode(0, 3); }, 0, kUnchanged},
        EditCase{"DeleteColumn", [](auto& l) { return l.DeleteColNode(1); }, 1, {"D1:1,2,3,4", "D3:1,2,3,4"}},
        EditCase{"DeleteColumnOutOfRange", [](auto& l) { return l.DeleteColNode(-1); }, 0, kUnchanged}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// A list built from drawings 1–3 and then grown with drawing 4 through AddFileInfo must serialise
// exactly like the fixture's list, built from all four at once.
TEST_F(DistributionList, AddFileInfoMakesTheSameCellsAsAddDepartment) {
    GfxNodeEx firstThree(GfxNode::kElement, "DrawingList");
    for (int serial = 1; serial <= 3; ++serial) AddDrawing(firstThree, serial);
    CGfxNodeExForDistributionList grown;
    grown.Initialize();
    for (int d = 0; d < 3; ++d) grown.AddDepartment(*departments.getChild(d), firstThree);

    // departments supplies the settings for each column the new row is added to.
    ASSERT_EQ(grown.AddFileInfo(*drawings.getChild(3), departments), 1);
    EXPECT_EQ(grown.getXml(), list.getXml());
}

TEST_F(DistributionList, AddFileInfoWithoutADepartmentsSettingsChangesNothing) {
    // Removes D2's settings while the list still has a D2 column. AddFileInfo must then fail with
    // 0 and add the row to no column, not even to D1, which comes before the missing one.
    departments.del(1);
    const std::string before = list.getXml();
    EXPECT_EQ(list.AddFileInfo(*drawings.getChild(0), departments), 0);
    EXPECT_EQ(list.getXml(), before);
}

TEST_F(DistributionList, AParsedListStillHandsOutOutputControlCells) {
    // The list goes to XML and back. The parsed tree must again produce the typed nodes: the list
    // itself and output control cells that can read their stamp settings.
    const auto parsed = plottest::ThroughXml<CGfxNodeExForDistributionList>(list);
    auto* reread = dynamic_cast<CGfxNodeExForDistributionList*>(parsed->getChild("DistributionList"));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetDistributionElementNum(), 12);
    const CGfxNodeExForOutputControl* cell = reread->GetNodeFromGridNo(3, 2);
    ASSERT_NE(cell, nullptr);
    STAMP_INFORMATION stamps;
    EXPECT_EQ(cell->GetStampInformation(stamps), 1);
    EXPECT_EQ(stamps, plottest::SampleSettings().stamp);

    // A copy of the list is a list again.
    const std::unique_ptr<GfxNode> copy = list.duplicate(true);
    EXPECT_NE(dynamic_cast<CGfxNodeExForDistributionList*>(copy.get()), nullptr);
}

}  // namespace
