/*
 * Turns a DataSource text into a canonical drawing path and refuses any file that does not lie
 * strictly below one of the configured folders. The constructor stores each folder in canonical
 * form once, so inside() can compare path components directly against the canonical file that
 * resolve() produces.
 */
#include "spooler/DrawingSources.h"

#include <algorithm>
#include <string>

#include "spooler/SpoolError.h"

namespace tarnwickd::spooler {

namespace fs = std::filesystem;

DrawingSources::DrawingSources(const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        std::error_code error;
        // weakly_canonical accepts a folder that does not exist yet; if even that fails, the
        // lexically normal form is stored instead.
        const fs::path canonical = fs::weakly_canonical(folder, error);
        m_folders.push_back(error ? folder.lexically_normal() : canonical);
    }
}

bool DrawingSources::inside(const fs::path& file) const {
    return std::any_of(m_folders.begin(), m_folders.end(), [&](const fs::path& folder) {
        // This is a component-wise prefix test. Every folder component must match and the file
        // must have at least one more, so the folder itself is not inside. Because whole
        // components are compared, /d/files2/x is not inside /d/files.
        const auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
        return folderEnd == folder.end() && fileAt != file.end();
    });
}

fs::path DrawingSources::resolve(std::string_view dataSource) const {
    const std::string text(dataSource);
    if (text.empty()) throw SpoolError(ErrorCode::kDrawingUnreadable, "図面ファイルが登録されていません。");
    std::string slashed = text;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The text as it stands is tried first, then with backslashes as slashes. Only absolute
    // candidates count, so a relative DataSource always ends in the not-found error.
    for (const fs::path& candidate : {fs::path(text), fs::path(slashed)}) {
        std::error_code error;
        if (!candidate.is_absolute() || !fs::exists(candidate, error)) continue;
        fs::path file = fs::canonical(candidate, error);
        // A path that exists but cannot be canonicalised stops the search and falls through to the
        // not-found error.
        if (error) break;
        if (!inside(file)) {
            throw SpoolError(ErrorCode::kDrawingOutside,
                             "図面ファイル \"" + text + "\" はサーバーが出力に使えるフォルダの外にあります。");
        }
        if (!fs::is_regular_file(file, error)) {
            throw SpoolError(ErrorCode::kDrawingUnreadable, "図面ファイル \"" + text + "\" はファイルではありません。");
        }
        return file;
    }
    throw SpoolError(ErrorCode::kDrawingUnreadable, "図面ファイル \"" + text + "\" がサーバーにありません。");
}

}  // namespace tarnwickd::spooler
