/*
 * Decides whether a folder holds a regular file whose extension is in a comma-separated list. The
 * folder's file names are listed once, then the parsed extensions are checked against them with
 * ASCII-only case folding. Errors reading the folder are mapped to AccessDenied or FolderMissing
 * instead of being thrown.
 */
#include "WatchFolder.h"

#include <algorithm>
#include <cerrno>

namespace twagent {
namespace fs = std::filesystem;

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A–Z are folded, so bytes outside ASCII must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Only spaces and tabs count as blanks; text that is all blanks gives an empty view.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isAccessDenied(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

}  // namespace

std::vector<std::string> splitExtensions(std::string_view extensions) {
    std::vector<std::string> result;
    while (true) {
        const auto comma = extensions.find(',');
        std::string_view entry = trimBlanks(extensions.substr(0, comma));
        // Only one dot is dropped: "..png" becomes ".png".
        if (entry.starts_with('.')) entry.remove_prefix(1);
        if (!entry.empty()) result.emplace_back(entry);
        if (comma == std::string_view::npos) break;
        // When there is no comma, `substr(0, npos)` above has already taken the rest of the text
        // as the last entry.
        extensions.remove_prefix(comma + 1);
    }
    return result;
}

std::string_view fileExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    // For example, "a.tar.gz" gives "gz", ".hidden" gives "hidden" and "name." gives "". Since
    // empty entries are never kept, a name with no dot or with a trailing dot never matches.
    return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
}

WatchResult findWatchedFile(const fs::path& folder, std::string_view extensions) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (isAccessDenied(error)) return WatchResult::AccessDenied;
    // Any other status error, or a path that exists but is not a directory, is reported as
    // FolderMissing.
    if (error || !fs::is_directory(status)) return WatchResult::FolderMissing;

    // Names are read once; each extension is then tried in its configured order.
    std::vector<std::string> regularFileNames;
    fs::directory_iterator entries(folder, error);
    if (isAccessDenied(error)) return WatchResult::AccessDenied;
    if (error) return WatchResult::FolderMissing;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        // The status is read through links, so links to regular files count. An entry whose status
        // cannot be read is skipped.
        if (entries->is_regular_file(ignored)) regularFileNames.push_back(entries->path().filename().string());
    }
    // Only a permission error stops the scan. Other iteration errors fall through to matching the
    // names gathered so far.
    if (isAccessDenied(error)) return WatchResult::AccessDenied;

    for (const std::string& extension : splitExtensions(extensions)) {
        const bool found = std::any_of(regularFileNames.begin(), regularFileNames.end(), [&](const std::string& name) {
            return equalIgnoringAsciiCase(fileExtension(name), extension);
        });
        if (found) return WatchResult::Found;
    }
    // This is also the result when the extension list yields no entries.
    return WatchResult::NothingFound;
}

}  // namespace twagent
