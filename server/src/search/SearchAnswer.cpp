/*
 * Builds the search answer XML in m_xml one row at a time and sorts each file into one of three
 * lists: accepted, names that are too long, and names with forbidden characters. addRow runs once
 * per request row, and markMoreResults may follow the rows. writeResultLists comes last, so that
 * the lists hold every row's files. It writes each non-empty list as a CSV file through
 * ResultListFolder and appends an element holding that file's path.
 */
#include "search/SearchAnswer.h"

#include <tuple>

#include "dav/GfxEncoding.h"
#include "dav/GfxXmlEscape.h"
#include "util/ForbiddenCharacters.h"
#include "util/XmlTag.h"

namespace tarnwickd::search {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): two ASCII letters followed by
// one three-byte character are 5 bytes but 3 characters.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Checks the file name, the document number and each layout item's name and value; planNo and
// fileNameForViewer are not checked.
bool hasForbiddenParts(const FoundFile& file) {
    if (util::hasForbiddenCharacters(file.fileName) || util::hasForbiddenCharacters(file.documentNo)) return true;
    for (const auto& [name, value] : file.layoutItems) {
        if (util::hasForbiddenCharacters(name) || util::hasForbiddenCharacters(value)) return true;
    }
    return false;
}

// open() ends the start tag, so every attribute, including the optional document-server ones, must
// be set before it; the closing tag is then appended by hand after the child elements.
void addResultFile(std::string& xml, const std::string& rowNumber, const FoundFile& file) {
    util::XmlTag element(xml, "ResultFile");
    element.attribute("RowNumber", rowNumber)
        .attribute("FileName", file.fileName)
        .attribute("DocumentNo", file.documentNo)
        .attribute("PlanNo", file.planNo)
        .attribute("FileNameForViewer", file.fileNameForViewer);
    if (file.documentServer) {
        element.attribute("IsQuillon", "TRUE")
            .attribute("DeploymentId", file.documentServer->deploymentId)
            .attribute("EntryId", file.documentServer->entryId)
            .attribute("FolderId", file.documentServer->folderId)
            .attribute("PortraitType", file.documentServer->portraitType);
    }
    element.open();
    // LayoutItems is written even when the file has no items.
    xml += "<LayoutItems>";
    for (const auto& [name, value] : file.layoutItems) {
        util::XmlTag(xml, "Field").attribute("Name", name).attribute("Value", value).close();
    }
    xml += "</LayoutItems>";
    // OriginalSize appears only for measured files; the folder search leaves size empty when
    // GetPaperSize is "1".
    if (file.size) {
        const drawing::PaperSizeName paper = drawing::classifyPaperSize(*file.size);
        util::XmlTag(xml, "OriginalSize")
            .attribute("Xmm", file.size->width)
            .attribute("Ymm", file.size->height)
            .attribute("PaperSize", paper.name)
            .attribute("Direction", paper.direction)
            .close();
    }
    xml += "</ResultFile>";
}

// Quotes are doubled: a"b becomes "a""b".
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
        // Length is tested first, and a long name is never tested for forbidden characters, so it
        // goes only to the long-name list with Reason LongName.
        const bool tooLong = characterCount(file.fileName) > kMaxFileNameCharacters;
        const bool refused = !tooLong && hasForbiddenParts(file);
        if (!tooLong && !refused) {
            usable.push_back(&file);
            m_results.push_back({rowNumber, key, file.fileName});
            continue;
        }
        (tooLong ? m_longNames : m_invalid).push_back({rowNumber, key, file.fileName});
        util::XmlTag(m_xml, "ExcludedFile")
            .attribute("RowNumber", rowNumber)
            .attribute("FileName", file.fileName)
            .attribute("Reason", tooLong ? "LongName" : "NonValidate")
            .close();
    }
    // A row with no files, or with all of them excluded, is reported as not hit; its ExcludedFile
    // elements have already been written above.
    if (usable.empty()) {
        util::XmlTag(m_xml, "UnHitRowNo").attribute("RowNumber", rowNumber).close();
        return;
    }
    // Count is the number of usable files only, which matches the ResultFile elements that follow.
    util::XmlTag(m_xml, "HitRowNo")
        .attribute("RowNumber", rowNumber)
        .attribute("Count", static_cast<long long>(usable.size()))
        .close();
    for (const FoundFile* file : usable) addResultFile(m_xml, rowNumber, *file);
}

// With a null rowNumber the limit is reported for the whole answer rather than for one row.
void SearchAnswer::markMoreResults(std::size_t limit, const std::string* rowNumber) {
    util::XmlTag more(m_xml, "MoreResults");
    more.attribute("Limit", static_cast<long long>(limit));
    if (rowNumber) more.attribute("RowNumber", *rowNumber);
    more.close();
}

void SearchAnswer::writeResultLists(ResultListFolder& folder) {
    const std::string prefix = ResultListFolder::freshPrefix();
    // Each entry holds the element name, the file suffix and the list it writes.
    const std::tuple<const char*, const char*, const std::vector<Listed>*> lists[] = {
        {"ResultFilePath", "-result.csv", &m_results},
        {"LongNameFilePath", "-longname.csv", &m_longNames},
        {"NonValidateFilePath", "-nonvalidate.csv", &m_invalid}};
    for (const auto& [element, suffix, listed] : lists) {
        // An empty list produces neither a file nor an element.
        if (listed->empty()) continue;
        std::string text;
        for (const Listed& line : *listed) {
            // The row number is written unquoted and the key and file name quoted; each line ends
            // in CRLF.
            text += line.row + "," + csvField(line.key) + "," + csvField(line.fileName) + "\r\n";
        }
        // All three files share one prefix and differ only by suffix. Characters that CP932 lacks
        // become question marks. A throw from write leaves the elements already appended in m_xml.
        const auto path = folder.write(prefix, suffix, dav::utf8ToCp932(text, dav::Unmappable::QuestionMark));
        util::XmlTag(m_xml, element).open();
        dav::appendEscapedText(path.string(), m_xml);
        m_xml += "</" + std::string(element) + ">";
    }
}

}  // namespace tarnwickd::search
