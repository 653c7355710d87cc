#include "search/SearchAnswer.h"

#include <tuple>

#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "util/ForbiddenCharacters.h"

namespace tarnwickd::search {

namespace {

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool hasForbiddenParts(const FoundFile& file) {
    if (util::hasForbiddenCharacters(file.fileName) || util::hasForbiddenCharacters(file.documentNo)) return true;
    for (const auto& [name, value] : file.layoutItems) {
        if (util::hasForbiddenCharacters(name) || util::hasForbiddenCharacters(value)) return true;
    }
    return false;
}

void addResultFile(GfxNode& answer, const std::string& rowNumber, const FoundFile& file) {
    GfxNode* element = answer.spawn("ResultFile");
    element->setAttr("RowNumber", rowNumber);
    element->setAttr("FileName", file.fileName);
    element->setAttr("DocumentNo", file.documentNo);
    element->setAttr("PlanNo", file.planNo);
    element->setAttr("FileNameForViewer", file.fileNameForViewer);
    if (file.documentServer) {
        element->setAttr("IsQuillon", "TRUE");
        element->setAttr("DeploymentId", file.documentServer->deploymentId);
        element->setAttr("EntryId", file.documentServer->entryId);
        element->setAttr("FolderId", file.documentServer->folderId);
        element->setAttr("PortraitType", file.documentServer->portraitType);
    }
    GfxNode* layout = element->spawn("LayoutItems");
    for (const auto& [name, value] : file.layoutItems) {
        GfxNode* field = layout->spawn("Field");
        field->setAttr("Name", name);
        field->setAttr("Value", value);
    }
    if (file.size) {
        const drawing::PaperSizeName paper = drawing::classifyPaperSize(*file.size);
        GfxNode* size = element->spawn("OriginalSize");
        size->setAttr("Xmm", file.size->width);
        size->setAttr("Ymm", file.size->height);
        size->setAttr("PaperSize", paper.name);
        size->setAttr("Direction", paper.direction);
    }
}

std::string csvField(std::string_view text) {
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

}  // namespace

void SearchAnswer::addRow(const std::string& rowNumber, const std::string& key, const std::vector<FoundFile>& files) {
    std::vector<const FoundFile*> usable;
    for (const FoundFile& file : files) {
        const bool tooLong = characterCount(file.fileName) > kMaxFileNameCharacters;
        const bool refused = !tooLong && hasForbiddenParts(file);
        if (!tooLong && !refused) {
            usable.push_back(&file);
            m_results.push_back({rowNumber, key, file.fileName});
            continue;
        }
        (tooLong ? m_longNames : m_invalid).push_back({rowNumber, key, file.fileName});
        GfxNode* excluded = m_answer.spawn("ExcludedFile");
        excluded->setAttr("RowNumber", rowNumber);
        excluded->setAttr("FileName", file.fileName);
        excluded->setAttr("Reason", tooLong ? "LongName" : "NonValidate");
    }
    if (usable.empty()) {
        m_answer.spawn("UnHitRowNo")->setAttr("RowNumber", rowNumber);
        return;
    }
    GfxNode* hit = m_answer.spawn("HitRowNo");
    hit->setAttr("RowNumber", rowNumber);
    hit->setAttr("Count", static_cast<long long>(usable.size()));
    for (const FoundFile* file : usable) addResultFile(m_answer, rowNumber, *file);
}

void SearchAnswer::markMoreResults(std::size_t limit, const std::string* rowNumber) {
    GfxNode* more = m_answer.spawn("MoreResults");
    more->setAttr("Limit", static_cast<long long>(limit));
    if (rowNumber) more->setAttr("RowNumber", *rowNumber);
}

void SearchAnswer::writeResultLists(ResultListFolder& folder) {
    const std::string prefix = ResultListFolder::freshPrefix();
    const std::tuple<const char*, const char*, const std::vector<Listed>*> lists[] = {
        {"ResultFilePath", "-result.csv", &m_results},
        {"LongNameFilePath", "-longname.csv", &m_longNames},
        {"NonValidateFilePath", "-nonvalidate.csv", &m_invalid}};
    for (const auto& [element, suffix, listed] : lists) {
        if (listed->empty()) continue;
        std::string text;
        for (const Listed& line : *listed) {
            text += line.row + "," + csvField(line.key) + "," + csvField(line.fileName) + "\r\n";
        }
        m_answer.spawn(element, folder.write(prefix, suffix, dav::utf8ToCp932(text, dav::Unmappable::QuestionMark)).string());
    }
}

}  // namespace tarnwickd::search
