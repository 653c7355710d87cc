#pragma once
// One department's output settings as XML: an element (normally `OutputControl`, or a
// department element carrying the same children) holding BasicInformation,
// StampInformation, PaperSize, PrinterFunction and PrinterFunction2. Converts between
// that XML and the plot instruction records, names the kinds the server's master data
// uses, and computes the difference between two sets of settings, which is how
// overrides are expressed.
//
// A copy made with duplicate() is of this class again, and so is every element spawned
// in it or parsed into it, so cells and copies can be used as output controls.

#include <memory>
#include <string>
#include <string_view>

#include "dav/GfxNode.h"
#include "jobcore/Export.h"
#include "jobcore/PlotInstructionRecords.h"

class JOBCORE_EXPORT CGfxNodeExForOutputControl : public GfxNodeEx {
public:
    // An element named OutputControl.
    CGfxNodeExForOutputControl();
    CGfxNodeExForOutputControl(int type, std::string name);
    ~CGfxNodeExForOutputControl() override;
    // Nodes are copied with duplicate(), which keeps this class.
    CGfxNodeExForOutputControl(const CGfxNodeExForOutputControl&) = delete;
    CGfxNodeExForOutputControl& operator=(const CGfxNodeExForOutputControl&) = delete;

    // Removes children, attributes and text, and names the node OutputControl.
    void Initialize();

    void SetDeptName(std::string_view name);           // Name
    void SetDeptObjectID(std::string_view objectId);   // t_group_ObjectID
    void SetSouhuName(std::string_view coverSheet);    // PrintSouhu
    void SetJobSetPrintInfo(int direction, int unit);  // PrintDirection, PrintJobUnit

    // BasicInformation (created when missing); Copies only when withCopies is non-zero.
    // withJob == 1 also writes PrintSouhu, PrintJobUnit and, for set units,
    // PrintDirection "0" on this node, and on a parent DepartmentCode as well.
    void SetBasicInformation(const SYUTUZU_BASIC_INFORMATION& info, int withJob, int withCopies);
    // 0 without BasicInformation. The cover sheet and job unit are read from a parent
    // DepartmentCode, which holds the department's settings; otherwise left as they are.
    int GetBasicInformation(SYUTUZU_BASIC_INFORMATION& info) const;

    void SetStampInformation(const STAMP_INFORMATION& info);
    int GetStampInformation(STAMP_INFORMATION& info) const;  // 0 when missing

    // Rewrites PaperSize with the six paper sizes.
    void SetPaperSizeInfo(const PAPER_SIZE_INFORMATION& info);
    // Adds the ten free sizes to PaperSize, keeping the paper sizes already there; free
    // sizes written earlier are replaced, never doubled.
    void SetFreeSizeInfo(const FREESIZE_INFORMATION& info);
    // Read by Size; sizes without an element keep their record values. 0 without PaperSize.
    int GetPaperSizeInfo(PAPER_SIZE_INFORMATION& info) const;
    int GetFreeSizeInfo(FREESIZE_INFORMATION& info) const;

    // The PrinterFunction / PrinterFunction2 element whose PrinterNo is printerNo
    // (rewritten, or created). Getters return 0 when it is missing.
    void SetPrinterFunctionInfo(int printerNo, const PRINTER_FUNCTION_INFORMATION& info);
    int GetPrinterFunctionInfo(int printerNo, PRINTER_FUNCTION_INFORMATION& info) const;
    void SetPrinterFunction2Info(int printerNo, const PRINTER_FUNCTION2_INFORMATION& info);
    int GetPrinterFunction2Info(int printerNo, PRINTER_FUNCTION2_INFORMATION& info) const;

    // 1 when a PaperSize child is complete: Equal, Fixed and Percent need Size and Turn,
    // Fixed also NewSize, Percent also Value. Elements of other names count as complete.
    static int CheckPaperSizeNode(const GfxNode& element);

    // Positions in the tables of PlotInstructionRecords.h; 0 for an unknown name unless noted.
    static int GetPaperSizeKind(std::string_view name);
    static int GetFreeSizeKind(std::string_view name);
    static int GetAfterProcGroupKind(std::string_view serverGroupName);
    static bool isAfterProcGroupKind(std::string_view serverGroupName);
    static int GetPaperFoldAfterProcGroupKind(std::string_view serverGroupName);  // -1 when unknown
    static int GetAfterProc2GroupKind(std::string_view serverGroupName);
    static int GetAfterProc2GroupKindFromType(std::string_view typeName);

    // "ファイル単位" / "セット単位" followed by " / 正順" / " / 逆順"; unknown values add nothing.
    static std::string GetJobSetPrintString(int unit, int direction);

    // Puts into `out` what differs in attribute `name` between a and b (either may be
    // null): nothing when both lack it or agree, the one value when only one has it,
    // b's value when they differ.
    static void SetDiffInformation(const GfxNode* a, const GfxNode* b, GfxNode& out, std::string_view name);

    // A new OutputControl holding what this node changes against `other` (the defaults).
    std::unique_ptr<CGfxNodeExForOutputControl> GetDifferent(const GfxNode& other) const;

protected:
    std::unique_ptr<GfxNode> makeEmpty(int type, std::string name) const override;
};
