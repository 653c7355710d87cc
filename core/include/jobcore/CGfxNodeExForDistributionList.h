#pragma once
// The plot matrix (出図マトリクス) the registration works from: one DepartmentCode per
// receiving department (column), one output-control cell per department and drawing
// (row). Built from the completed departments and the drawing list; the client
// reorders and deletes rows and columns; the printers of every department are checked
// against the server before a job is registered.
//
//   <DistributionList MaxDeptNo="1">
//     <DepartmentCode DeptNo="0" DeptName=".." Printer01ID=".." ...>
//       <OutputControl FileName=".." SerialNo="1" ...>settings</OutputControl>
//
// Grid numbers are 1-based (row = drawing, column = department); the swaps and deletes
// take 0-based positions.

#include <memory>
#include <string>

#include "dav/GfxNode.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/Export.h"

class CRequest;
class CRequest2;

class JOBCORE_EXPORT CGfxNodeExForDistributionList : public GfxNodeEx {
public:
    // An element named DistributionList; call Initialize before use.
    CGfxNodeExForDistributionList();
    CGfxNodeExForDistributionList(int type, std::string name);
    ~CGfxNodeExForDistributionList() override;
    // Lists are copied with duplicate(), which keeps this class.
    CGfxNodeExForDistributionList(const CGfxNodeExForDistributionList&) = delete;
    CGfxNodeExForDistributionList& operator=(const CGfxNodeExForDistributionList&) = delete;

    // Removes everything, names the node DistributionList and sets MaxDeptNo to -1.
    void Initialize();

    // Appends a department column built from its output control (an OutputControl with
    // Name, t_group_ObjectID, printers and settings) with one cell per Drawing of
    // drawingList, and returns the new DepartmentCode.
    GfxNode* AddDepartment(const GfxNode& outputControl, const GfxNode& drawingList);

    // Appends one row for `drawing` to every department. Each department's cell is made
    // from its output control in `departments` (the children of an OriginalDepartment,
    // found by t_group_ObjectID, else by Name = DeptName), exactly as AddDepartment makes
    // cells. 1 on success; 0, with nothing changed, when a department has no output
    // control there.
    int AddFileInfo(const GfxNode& drawing, const GfxNode& departments);

    // Departments × cells of the first department; 0 for a list that is not a
    // DistributionList or has no DepartmentCode.
    int GetDistributionElementNum() const;

    // The cell at 1-based (row, column); null when out of range.
    CGfxNodeExForOutputControl* GetNodeFromGridNo(int row, int column) const;

    // Rows (cells at 0-based positions in every department) and columns (departments).
    // Swapping a position with itself changes nothing and succeeds. A position out of
    // range changes nothing and fails. SwapRowNode answers 0 on success and 1 on
    // failure; the others 1 on success and 0 on failure.
    int SwapRowNode(int i, int j);
    int DeleteRowNode(int i);
    int SwapColNode(int i, int j);
    int DeleteColNode(int i);

    // True when the first printer (and the second, where one is set) of every
    // department of `departments` is a printer model the server knows. On false,
    // `message` tells which department and model failed (empty when the server gave no
    // printer list) and `number` is that department's position (-1 when none is at
    // fault). A failed table request leaves as the GfxException or GfxSocketException
    // of the request.
    static bool CheckExistPrinterInDistributionList(CRequest& request, CRequest2& request2, const GfxNode& departments,
                                                    int& number, std::string& message);

protected:
    std::unique_ptr<GfxNode> makeEmpty(int type, std::string name) const override;
};
