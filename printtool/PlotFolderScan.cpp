/*
 * Picks the plot command file out of a folder. Each regular file whose extension is .csv or .xml,
 * in any case, is collected by name, and the smallest name in byte order wins. Directory errors
 * end a scan quietly, so a missing or unreadable folder gives nullopt instead of an exception.
 */
#include "PlotFolderScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The extension includes its dot, and only the file's side is lowered, so lowerExtension must
// already be lower case. Example: "PLAN.XmL" gives ".XmL", which matches ".xml".
bool hasExtension(const fs::path& name, std::string_view lowerExtension) {
    const std::string extension = name.extension().string();
    return extension.size() == lowerExtension.size() &&
           std::equal(extension.begin(), extension.end(), lowerExtension.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

std::vector<std::string> regularFilesWithExtension(const fs::path& folder, std::string_view lowerExtension) {
    std::vector<std::string> names;
    std::error_code ec;
    // A failure to open the folder or to advance ends the scan with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        // An entry whose status cannot be read counts as not regular and is skipped.
        if (!it->is_regular_file(statusError)) continue;
        if (hasExtension(it->path().filename(), lowerExtension)) names.push_back(it->path().filename().string());
    }
    return names;
}

}  // namespace

std::optional<std::string> firstPlotFileName(const std::string& folder) {
    std::vector<std::string> names = regularFilesWithExtension(folder, ".csv");
    const std::vector<std::string> xmlNames = regularFilesWithExtension(folder, ".xml");
    names.insert(names.end(), xmlNames.begin(), xmlNames.end());
    if (names.empty()) return std::nullopt;
    // The two lists are merged before min_element, so "a.xml" beats "b.csv", and upper case sorts
    // first: "Z.csv" beats "a.csv".
    return *std::min_element(names.begin(), names.end());
}
