#pragma once
// A CSV plot list converted in a temporary folder: the list written as CP932 (or as
// UTF-8 with a byte-order mark), drawings that exist, the plot log of the run and the
// written plot command file read back, by the test and by the plot file model.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "jobcore/CCsvPlotFileConverter.h"
#include "jobcore/DIzizLogger.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace csvtest {

namespace fs = std::filesystem;

enum class Encoding { Cp932, Utf8WithByteOrderMark };

struct LogLine {
    int level = 0;
    std::string text;
};

// What one ReadCSVFile + ConvertKelvaneFile gave.
struct Conversion {
    bool read = false;
    std::string path;                    // empty when the conversion failed
    std::unique_ptr<GfxNodeEx> document; // the written file read back
    std::vector<LogLine> log;

    const GfxNode* plot() const { return document ? document->getChild("Plot") : nullptr; }
    // The distribution list cell of a department for a serial number, or null.
    const GfxNode* cell(const std::string& department, int serialNo) const {
        const GfxNode* list = plot() ? plot()->getChild("DistributionList") : nullptr;
        const GfxNode* code = list ? list->getChild("DepartmentCode", "DeptName", department) : nullptr;
        return code ? code->getChild("OutputControl", "SerialNo", std::to_string(serialNo)) : nullptr;
    }
    // The drawing of a serial number, or null.
    const GfxNode* drawing(int serialNo) const {
        const GfxNode* list = plot() ? plot()->getChild("DrawingList") : nullptr;
        for (int i = 0; list != nullptr && i < list->getChildSize(); ++i) {
            const GfxNode* serial = list->getChild(i)->getChild("SerialNo");
            if (serial != nullptr && serial->getText() == std::to_string(serialNo)) return list->getChild(i);
        }
        return nullptr;
    }
    // Lines at a level or worse (numerically lower or equal).
    std::vector<std::string> linesAtOrBelow(int level) const {
        std::vector<std::string> lines;
        for (const LogLine& line : log) {
            if (line.level <= level) lines.push_back(line.text);
        }
        return lines;
    }
    bool logged(const std::string& text) const {
        for (const LogLine& line : log) {
            if (line.text == text) return true;
        }
        return false;
    }
};

class CsvFolder {
public:
    CsvFolder()
        : m_folder(twplatform::TemporaryFolder::create("csv-test-")),
          m_temporary((m_folder.path() / "tmp").string()),
          m_tmpdir("TMPDIR", m_temporary) {
        fs::create_directories(m_temporary);
        for (const char* drawing : {"A-1.tif", "A-2.pdf", "A-3.tif", "notes.txt"}) addFile(drawing, "drawing");
    }

    const fs::path& folder() const { return m_folder.path(); }
    // Where converted plot command files land (TMPDIR).
    const fs::path& temporaryFolder() const { return m_temporary; }
    std::string drawing(const std::string& name) const { return (m_folder.path() / "drawings" / name).string(); }
    void addFile(const std::string& name, const std::string& content) const {
        tarnwick_test::writeFile(m_folder.path() / "drawings" / name, content);
    }

    // The list written as the given encoding; lines joined with lineEnd, the last one ended too.
    std::string writeList(const std::vector<std::string>& lines, Encoding encoding = Encoding::Cp932,
                          const std::string& lineEnd = "\r\n", const std::string& name = "plan.csv") const {
        std::string text;
        for (const std::string& line : lines) text += line + lineEnd;
        return writeBytes(name, encoding == Encoding::Cp932 ? dav::utf8ToCp932(text) : "\xEF\xBB\xBF" + text);
    }
    std::string writeBytes(const std::string& name, const std::string& bytes) const {
        const fs::path path = m_folder.path() / name;
        tarnwick_test::writeFile(path, bytes);
        return path.string();
    }

    // ReadCSVFile, then (when it read) ConvertKelvaneFile with the given set-up.
    template <typename Setup>
    Conversion convertFile(const std::string& csvPath, Setup&& setup) const {
        const fs::path logPath = m_folder.path() / ("run" + std::to_string(++m_runs) + ".log");
        DIzizLogger logger;
        logger.SetLogFileName(logPath.string(), true);
        CCsvPlotFileConverter converter;
        converter.SetPlotLogger(&logger);
        converter.SetCheckExtArray("tif,pdf");
        setup(converter);
        Conversion result;
        result.read = converter.ReadCSVFile(csvPath);
        if (result.read) result.path = converter.ConvertKelvaneFile();
        if (!result.path.empty()) {
            if (m_readsBackTree) {
                result.document = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
                GfxSax2(*result.document).parseFile(result.path);
            }
            expectPlotModelReads(result.path);
        }
        result.log = readLog(logPath);
        return result;
    }

    // Every written plot command file must be one the plot file model takes.
    static void expectPlotModelReads(const std::string& path) {
        CGfxNodeExForPlotFile model;
        EXPECT_EQ(model.ParseCommandXmlFile(path), 1) << path;
    }
    Conversion convertFile(const std::string& csvPath) const {
        return convertFile(csvPath, [](CCsvPlotFileConverter&) {});
    }
    Conversion convert(const std::vector<std::string>& lines) const { return convertFile(writeList(lines)); }

    // Huge lists: the written file is not read into result.document (the plot file
    // model still reads it back).
    void skipTreeReadBack() { m_readsBackTree = false; }

    // Plot command files left in the temporary folder.
    std::vector<fs::path> writtenFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_temporary)) files.push_back(entry.path());
        return files;
    }

private:
    // "[date] level LABEL => text" lines of a plot log.
    static std::vector<LogLine> readLog(const fs::path& path) {
        std::vector<LogLine> lines;
        for (const std::string& line : tarnwick_test::readLines(path)) {
            const std::size_t close = line.find("] ");
            const std::size_t arrow = line.find("=> ");
            if (close == std::string::npos || arrow == std::string::npos) continue;
            lines.push_back({std::stoi(line.substr(close + 2)), line.substr(arrow + 3)});
        }
        return lines;
    }

    twplatform::TemporaryFolder m_folder;
    fs::path m_temporary;
    tarnwick_test::ScopedEnvironment m_tmpdir;
    mutable int m_runs = 0;
    bool m_readsBackTree = true;
};

}  // namespace csvtest
