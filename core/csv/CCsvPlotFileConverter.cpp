/*
 * Turns a plotting CSV file into a temporary plot XML file. ReadCSVFile loads the file into the
 * shared table and rejects it on a reading failure or a forbidden character. ConvertKelvaneFile
 * reads the column layout from that table, writes the document and returns the kept file's path,
 * or an empty string on failure. The setters supply the logger, request, data form name, NUX flag
 * and extensions that conversion reads, so they belong before ConvertKelvaneFile. GetLayoutItems
 * reads one data row of the same table.
 */
#include "jobcore/CCsvPlotFileConverter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "csv/CsvColumnLayout.h"
#include "csv/CsvFileReader.h"
#include "csv/CsvPlotDocument.h"
#include "plotmodel/PlotFileReport.h"
#include "csv/CsvTable.h"
#include "csv/LayoutFields.h"
#include "csv/DepartmentLookup.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxXmlStream.h"
#include "jobcore/CCodeFilter.h"
#include "plotmodel/PlotTextRules.h"
#include "support/PrintfFormat.h"
#include "twplatform/TemporaryFile.h"

using plotmodel::kLevelError;
using plotmodel::kLevelInfo;
using plotmodel::PlotFileReport;

namespace {

// A reading failure goes to the plot log and, as the print tool's caller sees no log
// while it runs, to standard error too.
void reportReadFailure(const plotmodel::PlotFileReport& log, const std::string& message) {
    // The message is passed as the argument of "%s", so any % signs inside it are logged as
    // written.
    log.Log(kLevelError, "%s", message.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
}

std::string readFailureMessage(const jobcore_csv::CsvReadResult& result, const std::string& path) {
    using Outcome = jobcore_csv::CsvReadResult::Outcome;
    const char* file = path.c_str();
    // Each failing outcome gets its own text; NotText also names the row the reader stopped at.
    switch (result.outcome) {
        case Outcome::CannotOpen:
            return jobcore_support::formatPrintf("CSV ファイル \"%s\" は開けません。(%s)", file, result.detail.c_str());
        case Outcome::TooLarge:
            return jobcore_support::formatPrintf("CSV ファイル \"%s\" は大きすぎて読み込めません。", file);
        case Outcome::Empty:
            return jobcore_support::formatPrintf("CSV ファイル \"%s\" は空です。", file);
        case Outcome::NotText:
            return jobcore_support::formatPrintf(
                "CSV ファイル \"%s\" は、%ld 行目に Shift_JIS (CP932) の文字として読めないデータを含んでいます。", file,
                result.row);
        case Outcome::UnevenFields:
            return jobcore_support::formatPrintf("CSV ファイル \"%s\" は、列の数が一定ではありません。", file);
        case Outcome::Read: break;
    }
    // Read yields an empty message; ReadCSVFile calls this only after a failed read.
    return {};
}

}  // namespace

CCsvPlotFileConverter::CCsvPlotFileConverter()
    : m_table(std::make_unique<jobcore_csv::CsvTable>()) {}

CCsvPlotFileConverter::~CCsvPlotFileConverter() = default;

void CCsvPlotFileConverter::SetPlotLogger(DIzizLogger* logger) { m_plotLogger = logger; }
void CCsvPlotFileConverter::SetRequest(CRequest* request) { m_request = request; }
void CCsvPlotFileConverter::SetUserName(const std::string& name) { m_userName = name; }
void CCsvPlotFileConverter::SetDataFormName(const std::string& name) { m_dataFormName = name; }
void CCsvPlotFileConverter::SetExecuteNUXFlag(bool flag) { m_executeNUX = flag; }
void CCsvPlotFileConverter::SetCheckExtArray(const std::string& extensions) {
    m_extensions = plotmodel::ExtensionList(extensions);
}
bool CCsvPlotFileConverter::IsHaveQuillonData() const { return m_hasQuillonData; }

bool CCsvPlotFileConverter::ReadCSVFile(const std::string& path) {
    const PlotFileReport log(m_plotLogger);
    log.Log(kLevelInfo, "CSV ファイル \"%s\" の読み込み開始。", path.c_str());
    const jobcore_csv::CsvReadResult result = jobcore_csv::readCsvTable(path, *m_table);
    if (result.outcome != jobcore_csv::CsvReadResult::Outcome::Read) {
        reportReadFailure(log, readFailureMessage(result, path));
        return false;
    }
    // Every cell must pass validate, row 0 included. A value of 1 means accepted. Rows and columns
    // in the message count from 0.
    for (long row = 0; row < m_table->rowCount(); ++row) {
        for (long column = 0; column < m_table->columnCount(); ++column) {
            if (CCodeFilter::validate(std::string(m_table->field(row, column))) == 1) continue;
            reportReadFailure(log, jobcore_support::formatPrintf(
                                       "CSV ファイル \"%s\" は、%ld 行目/%ld 列目に禁則文字を含んでいます。",
                                       path.c_str(), row, column));
            // Clearing the table makes a later ConvertKelvaneFile stop with its "not loaded" error
            // instead of converting a rejected file.
            m_table->clear();
            return false;
        }
    }
    log.Log(kLevelInfo, "CSV ファイル \"%s\" の読み込みを終了しました。", path.c_str());
    return true;
}

std::string CCsvPlotFileConverter::ConvertKelvaneFile() {
    const PlotFileReport log(m_plotLogger);
    log.Log(kLevelInfo, "出図 CSV ファイル → 出図 XML ファイルへの変換開始");
    // Reset first, so a conversion that stops early never reports the previous file's data.
    m_hasQuillonData = false;
    if (m_table->empty()) {
        log.Log(kLevelError, "変換する CSV ファイルが読み込まれていません。");
        return {};
    }
    try {
        // Without a request, every department name counts as known.
        const jobcore_csv::DepartmentCheck isKnownDepartment = [this](const std::string& name) {
            return m_request == nullptr || jobcore_csv::departmentIsKnown(*m_request, name);
        };
        const std::optional<jobcore_csv::CsvColumnLayout> layout =
            jobcore_csv::readColumnLayout(*m_table, isKnownDepartment, log);
        if (!layout) return {};
        // A negative column index means the heading row names no file name column.
        if (layout->fileNameColumn < 0) {
            log.Log(kLevelError, "ファイル名の情報が存在しません。");
            return {};
        }
        // With m_executeNUX set, a file that has neither departments nor a distribution pattern
        // column may still convert.
        if (layout->departments.empty() && layout->plotColumn(jobcore_csv::PlotValue::DistributionPattern) < 0 &&
            !m_executeNUX) {
            log.Log(kLevelError, "部署または配布パターン情報が設定されていません。");
            return {};
        }
        // Row 0 holds the headings, so at least one more row must hold a drawing.
        if (m_table->rowCount() < 2) {
            log.Log(kLevelError, "CSV ファイルには図面の行がありません。見出しの行の後に図面ごとの行が必要です。");
            return {};
        }

        twplatform::TemporaryFile file = twplatform::TemporaryFile::create("CSV", ".xml");
        // The path is made absolute before the writer uses it, so the returned path does not
        // depend on the current directory.
        std::string path = std::filesystem::absolute(file.path()).string();
        GfxXmlStreamWriter out(file.fd(), path);
        const jobcore_csv::CsvConversionContext context{*m_table,  *layout,   m_extensions,
                                                        m_request, m_dataFormName == "SHOW", log};
        jobcore_csv::CsvPlotDocument document(context);
        const bool written = document.write(out);
        // The flag is taken even when writing failed, so IsHaveQuillonData reflects what the
        // document saw.
        m_hasQuillonData = document.hasQuillonData();
        if (!written) return {};
        // finish, then close, then keep: the file is kept only after the XML is complete and
        // closed.
        out.finish();
        file.close();
        file.keep();
        log.Log(kLevelInfo, "出図 CSV ファイル → 出図 XML ファイル \"%s\" への変換終了", path.c_str());
        return path;
    } catch (const GfxExceptionBase& e) {
        log.Log(kLevelError, "エラー番号:%ld \"%s\"", e.getErrno(), e.getErrorMessage());
    } catch (const std::system_error& e) {
        log.Log(kLevelError, "出図 XML ファイルを作成できません。%s", e.what());
    }
    return {};
}

std::unique_ptr<GfxNodeEx> CCsvPlotFileConverter::GetLayoutItems(long row) const {
    // Row 0 is the heading row and has no layout items. Any row outside 1 to rowCount-1 gives
    // null.
    if (row < 1 || row >= m_table->rowCount()) return nullptr;
    const PlotFileReport log(m_plotLogger);
    auto items = std::make_unique<GfxNodeEx>(GfxNode::kElement, "LayoutItems");
    for (long column = 0; column < m_table->columnCount(); ++column) {
        // One Field per column, named by its index through layoutFieldName. Its value is the cell
        // as layoutFieldValue renders it, with problems going to the plot log.
        GfxNode* field = items->spawn("Field");
        field->setAttr("Name", jobcore_csv::layoutFieldName(column));
        field->setAttr("Value", jobcore_csv::layoutFieldValue(m_table->field(row, column), row, column, log));
    }
    return items;
}

// Both conversions between wide strings and UTF-8 are left to dav.
std::string CCsvPlotFileConverter::ConvertString(const std::wstring& wide) { return dav::wideToUtf8(wide); }

std::wstring CCsvPlotFileConverter::ConvertWString(const std::string& text) { return dav::utf8ToWide(text); }
