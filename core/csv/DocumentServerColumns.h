#pragma once
// Whether a row of a CSV plot list names a drawing held on the QUILLON document server,
// from its "DeploymentId", "EntryId", "FolderId", "DocumentNo" and "PortraitType" cells.
//
// - All three identifier columns present: a non-empty DeploymentId with non-empty
//   EntryId and FolderId is a document-server drawing; a row with only some of the
//   three filled in is incomplete; a row with none is a plain file, which may not
//   carry a PortraitType.
// - None of the three present: every row is a plain file; a PortraitType column is
//   then wrong for every row.
// - Only some of the three present: every row is incomplete.
// A non-empty DocumentNo goes along in every case.

#include <string>
#include <vector>

#include "dav/GfxNode.h"

namespace jobcore_csv {

class CsvTable;

struct DocumentServerColumns {
    long deploymentId = -1;
    long entryId = -1;
    long folderId = -1;
    long documentNo = -1;
    long portraitType = -1;
};

struct RowIdentity {
    enum class Problem {
        None,
        Incomplete,               // the document-server identifiers are not all there
        PortraitTypeOnPlainFile,  // a PortraitType for a drawing that is not on the document server
    };
    Problem problem = Problem::None;
    bool isQuillon = false;
    // A document-server drawing whose PortraitType is kept: its extension is not tested.
    bool hasPortraitType = false;
    // For FileName and for every cell of the drawing, in this order.
    std::vector<GfxNode::Attribute> attributes;
};

// showForm: the data form name is "SHOW", under which a PortraitType other than tiff
// or pdf (any case) is dropped.
RowIdentity identifyRow(const CsvTable& table, long row, const DocumentServerColumns& columns, bool showForm);

}  // namespace jobcore_csv
