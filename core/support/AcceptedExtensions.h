#pragma once
// The drawing extensions a run accepts, given as one comma-separated text the way the
// server's search configuration holds them ("tif,TIFF,pdf"). Shared by every reader of
// drawing lists.

#include <string>
#include <string_view>
#include <vector>

namespace jobcore_support {

class AcceptedExtensions {
public:
    // Replaces the list: the text lower-cased (ASCII), split at "," with empty pieces
    // skipped, each piece stored behind a "." (so ".TIF" becomes "..tif").
    void assign(std::string_view commaSeparated);
    // The extension of the path's file name (from its last ".", lower-cased) equals one
    // entry exactly. An empty list accepts nothing.
    bool accepts(std::string_view path) const;
    const std::vector<std::string>& entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

}  // namespace jobcore_support
