/*
 * Writes the chosen columns of the given model rows to a file as comma-joined lines: the column
 * titles first, then one line per row, converted as a whole from UTF-8 before writing.
 */
#include "jobs/JobCsvExport.h"

#include <fstream>

#include "dav/GfxEncoding.h"
#include "jobs/JobListModel.h"

namespace client {

bool writeJobCsv(const std::string& path, const JobListModel& model, const std::vector<int>& columns,
                 const std::vector<int>& rows) {
    std::string text;
    // cell maps a column index to its text, so the title line and the row lines share the joining
    // logic.
    auto addLine = [&](auto cell) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) text += ',';
            text += cell(columns[i]);
        }
        text += '\n';
    };
    addLine([&](int column) { return model.headerData(column, Qt::Horizontal).toString().toStdString(); });
    for (const int row : rows) addLine([&](int column) { return model.text(row, column); });

    // Binary mode keeps each "\n" as one byte on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string bytes = dav::utf8ToCp932(text);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush's state reports whether any of the bytes failed to be written.
    return static_cast<bool>(file.flush());
}

}  // namespace client
