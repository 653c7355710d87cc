// Reading a plot command file into the model.
//
//   1. "読み込み開始" at level 4.
//   2. The file is parsed into the model itself; a file that is not XML (or not
//      Shift_JIS/UTF-8, or holds a DOCTYPE) is reported as "エラー番号:%ld "%s"" on
//      standard error and at level 1, and gives 0.
//   3. The frame: Plot, Plot/PlotControl, Plot/DrawingList must exist (level 1, 0).
//   4. Every Drawing's LayoutItems is checked: "&amp;" in a Value is read as "&",
//      forbidden characters raise, values over 255 characters are cut (level 3).
//   5. The handles are kept and an empty matrix is made; "読み込み正常終了", 1.

#include <cstdio>

#include "dav/GfxException.h"
#include "dav/GfxSax2.h"
#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotTextRules.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

namespace {

// The longest layout value a drawing can carry, in characters.
constexpr int kLayoutValueLimit = 255;

bool IsElementNamed(const GfxNode& node, std::string_view name) {
    return node.getType() == GfxNode::kElement && node.getName() == name;
}

// The message for the first required part the document lacks; null when it has all.
const char* FrameFault(const GfxNode& document) {
    if (document.getChild("Plot") == nullptr) return msg::kNoPlot;
    if (document.getChild("Plot/PlotControl") == nullptr) return msg::kNoPlotControl;
    if (document.getChild("Plot/DrawingList") == nullptr) return msg::kNoDrawingList;
    return nullptr;
}

}  // namespace

int CGfxNodeExForPlotFile::ParseCommandXmlFile(const std::string& path) {
    const PlotFileReport report(m_plotLogger);
    report.Log(plotmodel::kLevelInfo, msg::kReadStart, path.c_str());
    ResetState_();
    try {
        GfxSax2(*this).parseFile(path);
    } catch (const GfxExceptionBase& caught) {
        std::fprintf(stderr, msg::kParseError, caught.getErrno(), caught.getErrorMessage());
        std::fputc('\n', stderr);
        report.Log(plotmodel::kLevelError, msg::kParseError, caught.getErrno(), caught.getErrorMessage());
        ResetState_();
        return 0;
    }
    FindHandles_();
    if (const char* fault = FrameFault(*this)) {
        report.Log(plotmodel::kLevelError, "%s", fault);
        ResetState_();
        return 0;
    }
    for (int i = 0; i < m_drawingList->getChildSize(); ++i) {
        GfxNode* layoutItems = m_drawingList->getChild(i)->getChild("LayoutItems");
        if (layoutItems != nullptr && CheckLayoutItems_(*layoutItems) == 0) {
            ResetState_();
            return 0;
        }
    }

    m_distributionList = std::make_unique<CGfxNodeExForDistributionList>();
    m_distributionList->Initialize();
    report.Log(plotmodel::kLevelInfo, msg::kReadEnd, path.c_str());
    return 1;
}

int CGfxNodeExForPlotFile::CheckLayoutItems_(GfxNode& layoutItems) {
    const PlotFileReport report(m_plotLogger);
    for (int i = 0; i < layoutItems.getChildSize(); ++i) {
        GfxNode& field = *layoutItems.getChild(i);
        if (!IsElementNamed(field, "Field")) continue;
        std::string value = plotmodel::ReplaceAmpInAttr(field, "Value");
        for (const char* attribute : {"Name", "Value"}) {
            const std::string* text = field.getAttr(attribute);
            if (text != nullptr && CCodeFilter::validate(*text) == 0)
                PlotFileReport::Raise(msg::kLayoutForbidden, attribute);
        }
        if (field.getAttr("Value") != nullptr && plotmodel::CountCharacters(value) > kLayoutValueLimit) {
            field.setAttr("Value", plotmodel::CutToCharacters(value, kLayoutValueLimit));
            report.Log(plotmodel::kLevelWarning, msg::kLayoutTooLong, field.getAttrOr("Name").c_str(), value.c_str(),
                       kLayoutValueLimit, kLayoutValueLimit);
        }
    }
    return 1;
}
