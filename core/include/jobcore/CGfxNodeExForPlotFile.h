#pragma once
// The plot command file (出図指示ファイル) in memory. The model parses the file into
// itself, keeps handles to its main elements, checks and completes it, and turns it
// into the plot matrix (departments × drawings) that the registration works from.
//
//   <Plot>
//     <PlotControl> PlotUser, PlotDepartment, PlotKind, DistributionPattern
//     <DrawingList MaxSerialNo=".."> Drawing: FileName, SerialNo, PlanNo, LayoutItems, ...
//     <OriginalDepartment MaxDeptNo=".."> OutputControl Name="<department>" ...   (optional)
//     <DistributionList> DepartmentCode DeptName=".." with per-drawing overrides (optional)
//
// Life of a model: empty → parsed (ParseCommandXmlFile = 1) → converted
// (ConvertToDistributionList = 1). Converting changes the tree in place: texts have
// "&amp;" read as "&", attributes are added, unusable drawings are removed and the
// original department is rebuilt from the server's master data, so a converted model
// is not converted again.
//
// Every message goes to the plot log set with SetPlotLogger (none while it is null):
// level 1 for a file that cannot be used (the operation returns 0), level 2 for a
// drawing dropped or an override ignored, level 3 for a value that was cut, level 4
// for progress. A text with forbidden characters raises a GfxException (code 10000,
// source "GfxNodeExForPlotFile") carrying the message; so does a department the
// server does not know. A failed server request leaves as the GfxException or
// GfxSocketException of the request.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dav/GfxNode.h"
#include "jobcore/CGfxNodeExForDistributionList.h"
#include "jobcore/Export.h"

class CRequest;
class DIzizLogger;

namespace plotmodel {
class MasterData;
}

// One entry of the server's convert-to-TIFF table: a type name ("PDF", "TIFF", ...)
// and the file extensions of that type, as the server lists them (no leading ".").
struct ConvertFileExts {
    std::string typeName;
    std::vector<std::string> extensions;

    bool operator==(const ConvertFileExts&) const = default;
};

class JOBCORE_EXPORT CGfxNodeExForPlotFile : public GfxNodeEx {
public:
    CGfxNodeExForPlotFile();
    ~CGfxNodeExForPlotFile() override;
    // A deep copy of the tree and of the matrix, with the handles pointing into the
    // copy; the request and the plot log are shared (neither is owned).
    CGfxNodeExForPlotFile(const CGfxNodeExForPlotFile& other);
    CGfxNodeExForPlotFile& operator=(const CGfxNodeExForPlotFile& other);

    // ---- reading and converting ----

    // Reads the file (Shift_JIS or UTF-8, as its declaration says) into this node and
    // checks its frame: Plot, Plot/PlotControl and Plot/DrawingList must exist, and
    // layout items are checked (forbidden characters raise; values over 255
    // characters are cut). 1 on success; 0 after a level-1 message (a file that is
    // not XML is also reported on standard error).
    int ParseCommandXmlFile(const std::string& path);

    // Checks the plot control, completes the departments from the master data (or
    // from the distribution pattern), checks the plot kind and the drawings, builds the
    // matrix and applies the file's overrides. Needs SetRequest. 1 on success; 0 after
    // a level-1 message (a serial number used twice is written at level 2).
    int ConvertToDistributionList();

    // ---- the parts of the file (null before a successful parse) ----

    GfxNode* GetPlotControl() const { return m_plotControl; }
    GfxNode* GetDrawingList() const { return m_drawingList; }
    // After conversion: the departments as the master data gives them, one
    // OutputControl (a CGfxNodeExForOutputControl) per department, in order.
    GfxNode* GetOriginalDepartment() const { return m_originalDepartment; }
    // The matrix; empty after parsing, filled by ConvertToDistributionList.
    CGfxNodeExForDistributionList* GetDistributionList() const { return m_distributionList.get(); }

    // PlotKind's text when the element exists and its text is not empty.
    std::optional<std::string> GetPrintTypeID() const;
    // Set while the departments come from a distribution pattern: its name followed by
    // " 共有" (and, for an administrator, a blank and the owner's name), and its UniqueID.
    std::optional<std::string> GetDistributionPattern() const;
    std::optional<std::string> GetDistributionPatternUniqueID() const;

    // True once a kept drawing lies on the QUILLON document server.
    bool IsHaveQuillonData() const { return m_haveQuillonData; }
    // True exactly when the paper size setting is 0 (measure the drawings).
    bool IsGetPaperSize() const { return m_paperSizeSetting == 0; }

    // ---- settings ----

    // Server access for the checks and the master data; not owned.
    void SetRequest(CRequest* request) { m_request = request; }
    // The registering user (looked up while completing a distribution pattern).
    void SetUserName(std::string userName) { m_userName = std::move(userName); }
    // Where messages go; not owned; null writes none.
    void SetPlotLogger(DIzizLogger* logger) { m_plotLogger = logger; }
    // The QUILLON display data form; "SHOW" lets document-server drawings of an
    // accepted PortraitType through without an extension check.
    void SetDataFormName(std::string dataForm) { m_dataFormName = std::move(dataForm); }
    // 0 measures the paper size of every drawing (for runs handed to the client); 1,
    // the default, does not.
    void SetIsGetPaperSize(int setting) { m_paperSizeSetting = setting; }
    // Set for runs that hand the instructions to the interactive client: departments
    // may then be missing, and drawings are measured.
    void SetExecuteNUXFlag(bool handOver) { m_executeNUX = handOver; }

    // The accepted extensions: the text lower-cased and split at "," (empty pieces
    // skipped), each stored with a leading "." ("tif,PDF" → ".tif", ".pdf").
    void SetCheckExtArray(const std::string& extensions);
    const std::vector<std::string>& GetCheckExtArray() const { return m_checkExtensions; }
    // True when the path's extension (from the last "." of its file name, lower-cased)
    // is one of the accepted extensions; an empty list accepts nothing.
    bool IsAcceptedExtension(const std::string& path) const;

    // The most cells (drawings × departments) a matrix may have; a larger plot is refused
    // (level 1) before its matrix is built, since every cell holds a copy of its
    // department's settings (about 23 KB). Splitting such a plot into several files works.
    static constexpr long kDefaultMatrixCellLimit = 100000;
    void SetMatrixCellLimit(long cells) { m_matrixCellLimit = cells; }

    // The convert-to-TIFF table; its "PDF" entry names the extensions measured as PDF.
    void SetConvertFileExts(std::vector<ConvertFileExts> table) { m_convertFileExts = std::move(table); }
    const std::vector<ConvertFileExts>& GetConvertFileExts() const { return m_convertFileExts; }

    // ---- checks shared with the callers ----

    // "tiff" or "pdf" in any case; an empty value only when refuseEmpty is false.
    static bool CheckPortraitType(std::string_view value, bool refuseEmpty);

    // True when t_printtype holds an undeleted kind whose PrintTypeID is exactly `name`.
    static bool IsExistPrintTypeID(CRequest& request, const std::string& name);

    // A DepartmentCode of the DistributionList element: without (or with an empty)
    // PrintJobUnit it takes that of its department in the original department ("0"
    // when there is none); with job unit "1" the Copies of its first cell's
    // BasicInformation, when set, is written into every cell.
    void CheckPrintJobUnitAndCopies(GfxNode& departmentCode) const;

protected:
    std::unique_ptr<GfxNode> makeEmpty(int type, std::string name) const override;

private:
    void ResetState_();
    void FindHandles_();
    void CopyStateFrom_(const CGfxNodeExForPlotFile& other);

    int CheckPlotControl_();
    int CheckLayoutItems_(GfxNode& layoutItems);
    int CheckDrawingList_(plotmodel::MasterData& masterData);
    // The group records of the file's departments, in order; empty (and MaxDeptNo -1)
    // for a hand-over run without departments.
    std::vector<std::unique_ptr<GfxNode>> CheckOriginalDepartment_(plotmodel::MasterData& masterData);
    int CompleteOriginalDepartment_(plotmodel::MasterData& masterData);
    int MakeUpOriginalDepartment_(plotmodel::MasterData& masterData);
    void CreateDeptList_(plotmodel::MasterData& masterData, const std::vector<std::unique_ptr<GfxNode>>& records);
    int CheckPlotKind_();
    void CheckPlotDepartment_();
    int BuildDistributionList_();
    void ApplyDistributionListOverrides_();
    void SetPaperSizeToDrawingList_(plotmodel::MasterData& masterData);

    // Element handles into this tree (null when the element is missing).
    GfxNode* m_plotControl = nullptr;
    std::unique_ptr<CGfxNodeExForDistributionList> m_distributionList;
    GfxNode* m_distributionListElement = nullptr;
    GfxNode* m_originalDepartment = nullptr;
    GfxNode* m_drawingList = nullptr;

    CRequest* m_request = nullptr;
    std::string m_userName;
    DIzizLogger* m_plotLogger = nullptr;
    std::string m_distributionPattern;
    std::string m_distributionPatternUniqueID;
    std::vector<std::string> m_checkExtensions;
    std::vector<ConvertFileExts> m_convertFileExts;
    bool m_executeNUX = false;
    bool m_haveQuillonData = false;
    int m_paperSizeSetting = 1;
    std::string m_dataFormName;
    long m_matrixCellLimit = kDefaultMatrixCellLimit;
};
