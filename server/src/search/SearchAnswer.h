#pragma once
// The answer of both searches, written in one place. For every search row, in the
// order of the request:
//   <HitRowNo RowNumber=".." Count=".."/> followed by one ResultFile per file found,
//   or <UnHitRowNo RowNumber=".."/> when nothing usable was found;
//   <ResultFile RowNumber FileName DocumentNo PlanNo FileNameForViewer
//               [IsQuillon="TRUE" DeploymentId EntryId FolderId PortraitType]>
//     <LayoutItems><Field Name Value/>...</LayoutItems>
//     [<OriginalSize Xmm Ymm PaperSize Direction/>]
//   </ResultFile>
// A file whose name is too long for the clients (over 259 characters) or holds a
// character they refuse is left out and listed instead:
//   <ExcludedFile RowNumber FileName Reason="LongName"|"NonValidate"/>
// After the rows: <MoreResults Limit=".." [RowNumber=".."]/> when the result limit
// cut the search short: with RowNumber, that row's files are not all there and
// later rows were not searched; without, any row's files may be incomplete (a
// folder search stops its walk there). And the paths of the result lists, written
// into the work folder as CP932 CSV lines (row number, key, file name), each only
// when it has lines: <ResultFilePath> (the files found), <LongNameFilePath> and
// <NonValidateFilePath> (the files left out).
// Every element stands on its own, so answers of several batches can be joined.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/DrawingSize.h"
#include "search/ResultListFolder.h"

namespace tarnwickd::search {

struct DocumentServerIds {
    long long deploymentId = 0;
    long long entryId = 0;
    long long folderId = 0;
    std::string portraitType;
};

struct FoundFile {
    std::string fileName;
    std::string documentNo;
    std::string planNo;
    std::string fileNameForViewer;
    std::vector<std::pair<std::string, std::string>> layoutItems;  // Name, Value
    std::optional<drawing::Millimetres> size;
    std::optional<DocumentServerIds> documentServer;
};

class SearchAnswer {
public:
    static constexpr std::size_t kMaxFileNameCharacters = 259;

    // Writes the elements as XML text into xml (AnswerBuilder::payloadXml).
    explicit SearchAnswer(std::string& xml) : m_xml(xml) {}

    void addRow(const std::string& rowNumber, const std::string& key, const std::vector<FoundFile>& files);
    void markMoreResults(std::size_t limit, const std::string* rowNumber = nullptr);
    // Writes the lists that have lines and names them in the answer. Throws std::runtime_error.
    void writeResultLists(ResultListFolder& folder);

private:
    struct Listed {
        std::string row;
        std::string key;
        std::string fileName;
    };

    std::string& m_xml;
    std::vector<Listed> m_results;
    std::vector<Listed> m_longNames;
    std::vector<Listed> m_invalid;
};

}  // namespace tarnwickd::search
