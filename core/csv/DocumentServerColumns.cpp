/*
 * Decides from the identifier cells whether a CSV row names a document-server drawing. It returns
 * either a problem or the attributes to attach, in a fixed order. Columns missing from the header
 * have index -1 and read as empty cells. The same empty tests therefore cover both missing columns
 * and blank cells.
 */
#include "csv/DocumentServerColumns.h"

#include "csv/CsvTable.h"
#include "jobcore/CGfxNodeExForPlotFile.h"

namespace jobcore_csv {
namespace {

using Problem = RowIdentity::Problem;

std::string cellOf(const CsvTable& table, long row, long column) {
    return column < 0 ? std::string() : std::string(table.field(row, column));
}

void addDocumentNo(RowIdentity& identity, const std::string& documentNo) {
    if (!documentNo.empty()) identity.attributes.emplace_back("DocumentNo", documentNo);
}

RowIdentity withProblem(Problem problem) {
    RowIdentity identity;
    identity.problem = problem;
    return identity;
}

}  // namespace

RowIdentity identifyRow(const CsvTable& table, long row, const DocumentServerColumns& columns, bool showForm) {
    const bool allThree = columns.deploymentId >= 0 && columns.entryId >= 0 && columns.folderId >= 0;
    const bool anyOfThree = columns.deploymentId >= 0 || columns.entryId >= 0 || columns.folderId >= 0;
    // When only some of the three identifier columns exist, every row fails before any cell is
    // read.
    if (anyOfThree && !allThree) return withProblem(Problem::Incomplete);

    const std::string deploymentId = cellOf(table, row, columns.deploymentId);
    const std::string entryId = cellOf(table, row, columns.entryId);
    const std::string folderId = cellOf(table, row, columns.folderId);
    const std::string documentNo = cellOf(table, row, columns.documentNo);
    std::string portraitType = cellOf(table, row, columns.portraitType);

    RowIdentity identity;
    if (deploymentId.empty()) {
        if (!entryId.empty() || !folderId.empty()) return withProblem(Problem::Incomplete);
        // Without identifier columns a PortraitType column is wrong whatever the cell holds.
        if (!portraitType.empty() || (!anyOfThree && columns.portraitType >= 0)) {
            return withProblem(Problem::PortraitTypeOnPlainFile);
        }
        addDocumentNo(identity, documentNo);
        return identity;
    }
    if (entryId.empty() || folderId.empty()) return withProblem(Problem::Incomplete);

    // Under SHOW, an unacceptable PortraitType is dropped instead of rejected, which leaves
    // hasPortraitType false.
    if (showForm && !CGfxNodeExForPlotFile::CheckPortraitType(portraitType, false)) portraitType.clear();
    // The order that follows is EntryId, FolderId, DeploymentId, DocumentNo when given,
    // PortraitType when kept, and IsQuillon.
    identity.isQuillon = true;
    identity.hasPortraitType = !portraitType.empty();
    identity.attributes.emplace_back("EntryId", entryId);
    identity.attributes.emplace_back("FolderId", folderId);
    identity.attributes.emplace_back("DeploymentId", deploymentId);
    addDocumentNo(identity, documentNo);
    if (identity.hasPortraitType) identity.attributes.emplace_back("PortraitType", portraitType);
    identity.attributes.emplace_back("IsQuillon", "TRUE");
    return identity;
}

}  // namespace jobcore_csv
