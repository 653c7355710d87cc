#pragma once
// Plot command files written by the tests and run through the model: a temporary
// folder with small drawings, the XML put together from its parts, and the outcome of
// parsing and converting (results, the plot log, the message of an exception).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dav/GfxException.h"
#include "dav/TempDir.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/DIzizLogger.h"
#include "support/TestEnvironment.h"

namespace plotfile_test {

// A folder removed with what it holds: path(), file(name).
using TemporaryFolder = TempDir;

// <Drawing> with FileName (attributes as given, text as given), SerialNo and extras.
inline std::string Drawing(const std::string& fileName, const std::string& serialNo,
                           const std::string& fileNameAttributes = {}, const std::string& extra = {}) {
    return "<Drawing><FileName" + fileNameAttributes + ">" + fileName + "</FileName><SerialNo>" + serialNo +
           "</SerialNo>" + extra + "</Drawing>";
}

// <OutputControl Name=".."/> for each department.
inline std::string Departments(std::initializer_list<std::string> names) {
    std::string xml = "<OriginalDepartment>";
    for (const std::string& name : names) xml += "<OutputControl Name=\"" + name + "\"/>";
    return xml + "</OriginalDepartment>";
}

// A whole plot command file (UTF-8, declared).
inline std::string PlotXml(const std::string& control, const std::string& drawings, const std::string& rest = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Plot><PlotControl>" + control + "</PlotControl><DrawingList>" +
           drawings + "</DrawingList>" + rest + "</Plot>";
}

struct PlotRun {
    int parsed = 0;
    int converted = 0;
    std::optional<std::string> raised;  // the message of a GfxException from the model
    std::string log;                    // the plot log
    int worstLevel = 0;                 // GetMaxErrorLevel of the plot log
    std::unique_ptr<CGfxNodeExForPlotFile> model;

    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    // A line of the plot log at `level` holds `text`.
    bool LoggedAt(int level, const std::string& text) const {
        const std::string mark = "] " + std::to_string(level) + " ";
        std::size_t start = 0;
        while (start < log.size()) {
            std::size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            const std::string line = log.substr(start, end - start);
            if (line.find(mark) != std::string::npos && line.find(text) != std::string::npos) return true;
            start = end + 1;
        }
        return false;
    }
};

// Writes `xml` into the folder, parses it and, when it parsed and a request is given,
// converts it. `configure` may change the model's settings before parsing.
inline PlotRun RunPlot(const TemporaryFolder& folder, const std::string& xml, CRequest* request,
                       const std::function<void(CGfxNodeExForPlotFile&)>& configure = {}) {
    static int runs = 0;
    const std::string name = "plan" + std::to_string(++runs);
    const std::string plotPath = folder.file(name + ".xml");
    const std::string logPath = folder.file(name + ".log");
    tarnwick_test::writeFile(plotPath, xml);
    DIzizLogger logger;
    logger.SetLogFileName(logPath, true);

    PlotRun run;
    run.model = std::make_unique<CGfxNodeExForPlotFile>();
    run.model->SetPlotLogger(&logger);
    run.model->SetCheckExtArray("tif,tiff,pdf");
    run.model->SetRequest(request);
    if (configure) configure(*run.model);
    try {
        run.parsed = run.model->ParseCommandXmlFile(plotPath);
        if (run.parsed == 1 && request != nullptr) run.converted = run.model->ConvertToDistributionList();
    } catch (const GfxException& raised) {
        run.raised = raised.getErrorMessage();
        EXPECT_STREQ(raised.getSourceFile().c_str(), "GfxNodeExForPlotFile");
    }
    run.model->SetPlotLogger(nullptr);
    run.log = tarnwick_test::readFile(logPath);
    run.worstLevel = logger.GetMaxErrorLevel();
    return run;
}

}  // namespace plotfile_test
