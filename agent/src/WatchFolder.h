#pragma once
// Looks into a watch folder for a file with one of the configured extensions.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace twagent {

enum class WatchResult {
    Found,          // a regular file with one of the extensions is there
    NothingFound,   // the folder holds no such file
    AccessDenied,   // the folder may not be read
    FolderMissing,  // no such folder
};

// "tif, .PDF,,png" -> {"tif", "PDF", "png"}: split at ",", blanks and one
// leading dot dropped, empty entries skipped.
std::vector<std::string> splitExtensions(std::string_view extensions);

// The extension of a file name: the text after its last dot ("" without one).
std::string_view fileExtension(std::string_view fileName);

// Extensions are tried in order; a file matches when its extension equals one
// ignoring ASCII case ("a.TIF" matches "tif", "a.tiff" does not). Only regular
// files (or links to them) count.
WatchResult findWatchedFile(const std::filesystem::path& folder, std::string_view extensions);

}  // namespace twagent
