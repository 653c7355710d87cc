// searchwindowsfile: the folder search of the CSV search screen.
//   1. the search folder: SearchPath must be one of the folders that the
//      SearchConfig part names (by FolderPath or FolderName) or lie inside one;
//      a ".." anywhere is refused, and the walk never leaves that configured folder;
//   2. the rows: one SearchInfomartion per CSV row, its text the key, with
//      RowNumber and DocumentNumber; the match kind SearchItti1 (text kinds);
//   3. one walk of the folder (FolderWalk.h): a file whose extension SearchConfig
//      lists (Ext, "tif,tiff,pdf" without it) and whose name without extension
//      matches a row's key (without regard to ASCII case) is that row's; the walk
//      stops once the result limit is passed;
//   4. the rows in request order, each row's files sorted by path, measured when
//      GetPaperSize is not "1" (search/SearchAnswer.h).

#include <algorithm>
#include <set>
#include <unordered_map>

#include "search/FolderWalk.h"
#include "search/MatchKind.h"
#include "search/SearchAnswer.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"

namespace tarnwickd::services {

namespace {

namespace fs = std::filesystem;
using search::MatchKind;

constexpr std::size_t kMaxRows = 1000;
constexpr std::string_view kDefaultExtensions = "tif,tiff,pdf";

struct SearchRow {
    std::string rowNumber;
    std::string key;
    std::string documentNumber;
    std::vector<std::string> paths;
};

std::set<std::string> extensionsOf(const GfxNode* searchConfig) {
    std::string listed = searchConfig ? searchConfig->getAttrOr("Ext") : std::string{};
    if (listed.empty()) listed = kDefaultExtensions;
    std::set<std::string> extensions;
    std::size_t start = 0;
    while (start <= listed.size()) {
        const std::size_t comma = std::min(listed.find(',', start), listed.size());
        std::string extension = search::foldAsciiCase(listed.substr(start, comma - start));
        extension.erase(0, extension.find_first_not_of(" ."));
        if (!extension.empty()) extensions.insert(extension);
        start = comma + 1;
    }
    return extensions;
}

struct SearchPlace {
    fs::path root;   // the configured folder, canonical
    fs::path start;  // where the walk begins: root or a folder inside it
};

// Where SearchPath points inside a configured folder; nullopt when it names none.
std::optional<SearchPlace> searchPlaceOf(const GfxNode* searchConfig, const std::string& searchPath) {
    if (!searchConfig || searchPath.empty()) return std::nullopt;
    std::string text = searchPath;
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path requested = fs::path(text).lexically_normal();
    for (const auto& part : fs::path(text)) {
        if (part == "..") return std::nullopt;
    }
    for (int i = 0; i < searchConfig->getChildSize(); ++i) {
        const GfxNode* folder = searchConfig->getChild(i);
        if (folder->getType() != GfxNode::kElement) continue;
        std::error_code error;
        const fs::path root = fs::canonical(folder->getAttrOr("FolderPath"), error);
        if (error) continue;
        if (searchPath == folder->getAttrOr("FolderName")) return SearchPlace{root, root};
        for (const fs::path& base : {fs::path(folder->getAttrOr("FolderPath")).lexically_normal(), root}) {
            const fs::path relative = requested.lexically_relative(base);
            if (relative.empty() || *relative.begin() == "..") continue;
            const fs::path start = fs::canonical(root / relative, error);
            const fs::path inside = start.lexically_relative(root);
            if (!error && fs::is_directory(start, error) && !inside.empty() && *inside.begin() != "..") {
                return SearchPlace{root, start};
            }
        }
    }
    return std::nullopt;
}

// Which rows a file name (without extension, folded) belongs to.
class NameMatcher {
public:
    NameMatcher(MatchKind kind, const std::vector<SearchRow>& rows) : m_kind(kind) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].key.empty()) continue;
            std::string key = search::foldAsciiCase(rows[i].key);
            if (kind == MatchKind::Equal) {
                m_equal.emplace(std::move(key), i);
            } else {
                m_keys.emplace_back(std::move(key), i);
            }
        }
    }

    template <typename Found>
    void match(const std::string& stem, Found&& found) const {
        if (m_kind == MatchKind::Equal) {
            const auto [first, last] = m_equal.equal_range(stem);
            for (auto it = first; it != last; ++it) found(it->second);
            return;
        }
        for (const auto& [key, row] : m_keys) {
            if (search::textMatches(stem, key, m_kind)) found(row);
        }
    }

private:
    MatchKind m_kind;
    std::unordered_multimap<std::string, std::size_t> m_equal;
    std::vector<std::pair<std::string, std::size_t>> m_keys;
};

void searchFolder(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* option = call.request.getChild("WindowsSearchOption");
    if (!option) return answer.fail(kBadRequest, "WindowsSearchOption がありません。");
    const GfxNode* searchConfig = call.server.config.findPart("SearchConfig");
    const std::string searchPath = option->getAttrOr("SearchPath");
    const auto place = searchPlaceOf(searchConfig, searchPath);
    if (!place) return answer.fail(kNotFound, "検索場所 \"" + searchPath + "\" はサーバーの検索設定（SearchConfig）にありません。");
    const std::string match = option->getAttrOr("SearchItti1");
    const auto kind = search::parseMatchKind(match, search::KeyType::Text);
    if (!kind) return answer.fail(kBadRequest, "一致条件 \"" + match + "\" はファイル名の検索には使えません。");

    std::vector<SearchRow> rows;
    for (int i = 0; i < option->getChildSize(); ++i) {
        const GfxNode* row = option->getChild(i);
        if (row->getName() != "SearchInfomartion") continue;
        rows.push_back({row->getAttrOr("RowNumber"), row->getText(), row->getAttrOr("DocumentNumber"), {}});
    }
    if (rows.size() > kMaxRows) return answer.fail(kBadRequest, "一度に検索できるのは " + std::to_string(kMaxRows) + " 行までです。");

    const std::set<std::string> extensions = extensionsOf(searchConfig);
    const NameMatcher matcher(*kind, rows);
    const std::size_t limit = call.server.config.maxSearchResults;
    std::size_t found = 0;
    search::FolderWalk walk(place->root, place->start, option->getAttrOr("SubFolderSearch") == "1",
                            std::chrono::steady_clock::now() + call.server.config.queryTimeout);
    const auto outcome = walk.run([&](const std::string& folder, std::string_view name) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0) return true;
        if (!extensions.contains(search::foldAsciiCase(name.substr(dot + 1)))) return true;
        matcher.match(search::foldAsciiCase(name.substr(0, dot)), [&](std::size_t row) {
            rows[row].paths.push_back(folder + "/" + std::string(name));
            ++found;
        });
        return found <= limit;
    });
    if (outcome == search::FolderWalk::Outcome::TimedOut) {
        return answer.fail(kSqlFailed, "検索が時間内（QueryTimeoutSeconds）に終わりませんでした。検索場所か条件を絞ってください。");
    }

    search::SearchAnswer result(answer.payloadXml());
    const bool withSize = option->getAttrOr("GetPaperSize") != "1";
    std::size_t answered = 0;
    for (SearchRow& row : rows) {
        std::sort(row.paths.begin(), row.paths.end());
        row.paths.resize(std::min(row.paths.size(), limit - answered));
        answered += row.paths.size();
        std::vector<search::FoundFile> files;
        files.reserve(row.paths.size());
        for (const std::string& path : row.paths) {
            search::FoundFile file;
            file.fileName = path;
            file.documentNo = row.documentNumber;
            file.planNo = fs::path(path).filename().string();
            file.fileNameForViewer = path;
            if (withSize) file.size = drawing::measureDrawing(path).size;
            files.push_back(std::move(file));
        }
        result.addRow(row.rowNumber, row.key, files);
    }
    if (outcome == search::FolderWalk::Outcome::Stopped) result.markMoreResults(limit);
    result.writeResultLists(call.server.resultLists);
}

}  // namespace

void registerFolderSearchService(ServiceRegistry& registry) {
    registry.add("PMSSV", "searchwindowsfile", ServiceRegistry::Session::None, searchFolder);
}

}  // namespace tarnwickd::services
