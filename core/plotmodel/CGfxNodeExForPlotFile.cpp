// The plot command file model: construction, copies, the handles into the tree, the
// settings and the small checks callers share. Reading the file is PlotFileParsing.cpp,
// the conversion run PlotFileConversion.cpp.

#include "jobcore/CGfxNodeExForPlotFile.h"

#include <algorithm>

#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

CGfxNodeExForPlotFile::CGfxNodeExForPlotFile() : GfxNodeEx(kDocument, std::string()) {}

CGfxNodeExForPlotFile::~CGfxNodeExForPlotFile() = default;

CGfxNodeExForPlotFile::CGfxNodeExForPlotFile(const CGfxNodeExForPlotFile& other) : GfxNodeEx(kDocument, std::string()) {
    CopyStateFrom_(other);
}

CGfxNodeExForPlotFile& CGfxNodeExForPlotFile::operator=(const CGfxNodeExForPlotFile& other) {
    if (this != &other) CopyStateFrom_(other);
    return *this;
}

void CGfxNodeExForPlotFile::CopyStateFrom_(const CGfxNodeExForPlotFile& other) {
    // Copy what can fail first, so that a failed copy leaves this model as it was.
    std::unique_ptr<CGfxNodeExForDistributionList> list;
    if (other.m_distributionList) {
        list = std::make_unique<CGfxNodeExForDistributionList>();
        plotmodel::CopyNodeInto(*list, *other.m_distributionList);
    }
    std::vector<std::unique_ptr<GfxNode>> children;
    children.reserve(static_cast<std::size_t>(other.getChildSize()));
    for (int i = 0; i < other.getChildSize(); ++i) children.push_back(other.getChild(i)->duplicate(true));

    plotmodel::ResetNode(*this);
    setType(other.getType());
    setName(other.getName());
    setText(other.getText());
    for (const auto& [name, value] : other.getAttrs()) setAttr(name, value);
    for (auto& child : children) add(std::move(child));
    FindHandles_();
    // The original department is rebuilt during conversion and may sit elsewhere than
    // the path finds first; it is always a child of Plot, at the same position.
    if (other.m_originalDepartment != nullptr && other.m_originalDepartment->getParent() != nullptr) {
        const GfxNode* plot = getChild("Plot");
        const int index = other.m_originalDepartment->getParent()->getChildIndex(other.m_originalDepartment);
        m_originalDepartment = plot != nullptr ? plot->getChild(index) : nullptr;
    }
    m_distributionList = std::move(list);

    m_request = other.m_request;
    m_userName = other.m_userName;
    m_plotLogger = other.m_plotLogger;
    m_distributionPattern = other.m_distributionPattern;
    m_distributionPatternUniqueID = other.m_distributionPatternUniqueID;
    m_checkExtensions = other.m_checkExtensions;
    m_convertFileExts = other.m_convertFileExts;
    m_executeNUX = other.m_executeNUX;
    m_haveQuillonData = other.m_haveQuillonData;
    m_paperSizeSetting = other.m_paperSizeSetting;
    m_dataFormName = other.m_dataFormName;
    m_matrixCellLimit = other.m_matrixCellLimit;
}

std::unique_ptr<GfxNode> CGfxNodeExForPlotFile::makeEmpty(int type, std::string name) const {
    // Output controls read from the file (departments and override cells) can be used
    // as such; everything else is a plain node.
    if (type == kElement && name == "OutputControl") {
        return std::make_unique<CGfxNodeExForOutputControl>(type, std::move(name));
    }
    return std::make_unique<GfxNodeEx>(type, std::move(name));
}

void CGfxNodeExForPlotFile::ResetState_() {
    plotmodel::ResetNode(*this);
    setType(kDocument);
    setName(std::string());
    m_plotControl = nullptr;
    m_distributionList.reset();
    m_distributionListElement = nullptr;
    m_originalDepartment = nullptr;
    m_drawingList = nullptr;
    m_distributionPattern.clear();
    m_distributionPatternUniqueID.clear();
    m_haveQuillonData = false;
}

void CGfxNodeExForPlotFile::FindHandles_() {
    m_plotControl = getChild("Plot/PlotControl");
    m_drawingList = getChild("Plot/DrawingList");
    m_originalDepartment = getChild("Plot/OriginalDepartment");
    m_distributionListElement = getChild("Plot/DistributionList");
}

std::optional<std::string> CGfxNodeExForPlotFile::GetPrintTypeID() const {
    const GfxNode* kind = m_plotControl != nullptr ? m_plotControl->getChild("PlotKind") : nullptr;
    if (kind == nullptr || kind->getText().empty()) return std::nullopt;
    return kind->getText();
}

std::optional<std::string> CGfxNodeExForPlotFile::GetDistributionPattern() const {
    if (m_distributionPattern.empty()) return std::nullopt;
    return m_distributionPattern;
}

std::optional<std::string> CGfxNodeExForPlotFile::GetDistributionPatternUniqueID() const {
    if (m_distributionPatternUniqueID.empty()) return std::nullopt;
    return m_distributionPatternUniqueID;
}

void CGfxNodeExForPlotFile::SetCheckExtArray(const std::string& extensions) {
    m_checkExtensions = plotmodel::ExtensionList(extensions);
}

bool CGfxNodeExForPlotFile::IsAcceptedExtension(const std::string& path) const {
    return plotmodel::HasExtensionIn(path, m_checkExtensions);
}

bool CGfxNodeExForPlotFile::CheckPortraitType(std::string_view value, bool refuseEmpty) {
    if (value.empty()) return !refuseEmpty;
    return plotmodel::EqualsIgnoreCase(value, "tiff") || plotmodel::EqualsIgnoreCase(value, "pdf");
}
