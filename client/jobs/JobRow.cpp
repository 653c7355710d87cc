/*
 * Turns one record node of a list answer into a JobRow by matching each attribute name against a
 * fixed table of column names, ignoring case. JobRowReader caches, per attribute position, the
 * name it last saw and the field that name maps to. Records that repeat the same column order
 * therefore cost one string compare per attribute instead of a table search. After all values are
 * copied, Read parses the header id, the detail id and the status from their strings, so those
 * numbers always come from this record's values.
 */
#include "jobs/JobRow.h"

#include <strings.h>

#include "dav/GfxNode.h"
#include "jobcore/CServerAnswer.h"

namespace client {

namespace {

// Must list the names in JobField order: fieldOf returns the index into this array as the field,
// and jobFieldName indexes it by the enum value.
constexpr std::array<std::string_view, kJobFieldCount> kFieldNames = {
    "HeaderObjectID", "headerID",    "GroupID",   "UserGroup",   "PrintType",  "JobUnit",      "EntryTime",
    "PrintAtOnce",    "PrintTime",   "DetailObjectID", "status", "ErrorDetail", "Copies",      "TotalCopies",
    "PrintUser",      "PrintGroup",  "PrinterID", "IsSoufuFile", "PlanID",     "ZumenNo",      "OriginalSize",
    "FileWidth",      "FileLength"};

// Column names come back as the query spells them or as the database does; either way
// they name the same field.
int fieldOf(std::string_view name) {
    // Linear search over all 23 names; the size check comes first so that strncasecmp only
    // compares whole names, e.g. "STATUS" matches "status" and gives field 10, while "stat"
    // matches nothing.
    for (int field = 0; field < kJobFieldCount; ++field) {
        const std::string_view known = kFieldNames[static_cast<std::size_t>(field)];
        if (known.size() == name.size() && strncasecmp(known.data(), name.data(), name.size()) == 0) return field;
    }
    // Unknown columns give -1, and Read then drops their values.
    return -1;
}

}  // namespace

std::string_view jobFieldName(JobField field) { return kFieldNames[static_cast<std::size_t>(field)]; }

long long JobRow::printerObjectId() const {
    // A negative or zero id, such as the "-1" of an unbound detail, is reported as 0.
    const long value = CServerAnswer::ToLong((*this)[JobField::PrinterID]);
    return value > 0 ? value : 0;
}

// Fields the record does not carry stay empty strings. If a column name appears twice, the later
// value overwrites the earlier one.
JobRow JobRowReader::Read(const GfxNode& record) {
    JobRow row;
    const auto& attributes = record.getAttrs();
    for (std::size_t position = 0; position < attributes.size(); ++position) {
        const auto& [name, value] = attributes[position];
        // New positions start with an empty cached name and field -1; the name compare below then
        // fills them.
        if (position >= m_names.size()) {
            m_names.resize(position + 1);
            m_fields.resize(position + 1, -1);
        }
        // Only a changed name at this position triggers a new lookup, so the cache follows the
        // current record even when records differ.
        if (m_names[position] != name) {
            m_names[position] = name;
            m_fields[position] = fieldOf(name);
        }
        if (m_fields[position] >= 0) row.values[static_cast<std::size_t>(m_fields[position])] = value;
    }
    // Parsed after the loop so the numbers reflect the values just copied, whatever position their
    // columns had.
    row.headerObjectId = CServerAnswer::ToLong(row[JobField::HeaderObjectID]);
    row.detailObjectId = CServerAnswer::ToLong(row[JobField::DetailObjectID]);
    row.status = static_cast<int>(CServerAnswer::ToLong(row[JobField::status]));
    return row;
}

}  // namespace client
