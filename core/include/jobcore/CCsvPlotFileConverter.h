#pragma once
// Turns a CSV plot list (one row per drawing, one column per setting) into a plot
// command file written to the temporary folder.
//
// Use: the setters, then ReadCSVFile(path) (loads and checks the whole list), then
// ConvertKelvaneFile() (the path of the written plot command file, or empty after a
// stopping error). Every problem goes to the plot log with its row (the header is row
// 0, the first drawing row 1) and column (from 0); most only leave a drawing, a
// department or one drawing for one department out of the plot.
//
// The list is CP932 text (a UTF-8 file that starts with a byte-order mark is read as
// UTF-8). Row 0 holds the headers: "ファイル名" (the drawing's path, required), the
// plot-wide values 出図者, 出図部署, 出図種別, 出図予定時刻, 配布パターン (read from row
// 1 only), the document-server identifiers DeploymentId, EntryId, FolderId,
// DocumentNo, PortraitType, and "<department>:<attribute>" columns with the settings
// of one department for each drawing. Every column also becomes a layout field of
// the drawing.

#include <memory>
#include <string>
#include <vector>

#include "jobcore/Export.h"

class CRequest;
class DIzizLogger;
class GfxNodeEx;

namespace jobcore_csv {
class CsvTable;
}

class JOBCORE_EXPORT CCsvPlotFileConverter {
public:
    CCsvPlotFileConverter();
    ~CCsvPlotFileConverter();
    CCsvPlotFileConverter(const CCsvPlotFileConverter&) = delete;
    CCsvPlotFileConverter& operator=(const CCsvPlotFileConverter&) = delete;

    // Not owned; null writes no plot log.
    void SetPlotLogger(DIzizLogger* logger);
    // Not owned; the server that knows the departments and plot kinds. Without one
    // every name is taken as it stands.
    void SetRequest(CRequest* request);
    void SetUserName(const std::string& name);
    // "SHOW" drops a document-server PortraitType other than tiff or pdf.
    void SetDataFormName(const std::string& name);
    // Set when the interactive client completes the distribution later: a list without
    // department columns and without "配布パターン" is then accepted.
    void SetExecuteNUXFlag(bool flag);
    // The accepted drawing extensions as one comma-separated text ("tif,pdf"), any case.
    void SetCheckExtArray(const std::string& extensions);

    // Loads the list and checks that every line has as many fields as the first and
    // that no field holds a forbidden character. False after logging why (the reason is
    // also printed to standard error).
    bool ReadCSVFile(const std::string& path);
    // Converts the loaded list. The full path of the written plot command file
    // ("CSV<unique>.xml" in the temporary folder; the caller removes it), or an empty
    // text after a stopping error, which leaves no file behind.
    std::string ConvertKelvaneFile();
    // Whether the last conversion met a drawing held on the QUILLON document server.
    bool IsHaveQuillonData() const;
    // A new LayoutItems element for a data row of the loaded list: one Field per column
    // (Name "列<column from 1>", Value the cell cut to 255 characters); null for a row
    // that is not there.
    std::unique_ptr<GfxNodeEx> GetLayoutItems(long row) const;

    // Wide text and the program's multi-byte text (UTF-8; CP932 only at the file edges).
    static std::string ConvertString(const std::wstring& wide);
    static std::wstring ConvertWString(const std::string& text);

private:
    DIzizLogger* m_plotLogger = nullptr;
    CRequest* m_request = nullptr;
    std::string m_userName;
    std::string m_dataFormName;
    bool m_executeNUX = false;
    bool m_hasQuillonData = false;
    std::vector<std::string> m_extensions;  // lower-case, each with its leading "."
    std::unique_ptr<jobcore_csv::CsvTable> m_table;
};
