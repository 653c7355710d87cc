#pragma once
// Where the spooler may read drawings from. A detail's file is named by its t_file row
// (DataSource), which any signed-in user writes; printing whatever path it names would
// hand the server's own files to a printer. So a drawing is printed only when it lies,
// links resolved, inside the data folder's files/ (uploads) or layouts/ (cover
// sheets), or inside a folder server.xml names (<DrawingFolder>).

#include <filesystem>
#include <string_view>
#include <vector>

namespace tarnwickd::spooler {

class DrawingSources {
public:
    explicit DrawingSources(const std::vector<std::filesystem::path>& folders);

    // The file to print for a DataSource text (backslashes are accepted as separators
    // when the text names no file as it stands). Throws SpoolError.
    std::filesystem::path resolve(std::string_view dataSource) const;

private:
    bool inside(const std::filesystem::path& file) const;

    std::vector<std::filesystem::path> m_folders;  // canonical
};

}  // namespace tarnwickd::spooler
