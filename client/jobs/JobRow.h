#pragma once
// One row of the job and log lists: one t_detail row with its header and file, as the
// list query selects it. Values are kept as the server sent them.

#include <array>
#include <string>
#include <string_view>
#include <vector>

class GfxNode;

namespace client {

enum class JobField : int {
    HeaderObjectID,
    headerID,
    GroupID,
    UserGroup,
    PrintType,
    JobUnit,
    EntryTime,
    PrintAtOnce,
    PrintTime,
    DetailObjectID,
    status,
    ErrorDetail,
    Copies,
    TotalCopies,
    PrintUser,
    PrintGroup,
    PrinterID,
    IsSoufuFile,
    PlanID,
    ZumenNo,
    OriginalSize,
    FileWidth,
    FileLength,
};
inline constexpr int kJobFieldCount = static_cast<int>(JobField::FileLength) + 1;

// The column name the list query gives each field, in field order.
std::string_view jobFieldName(JobField field);

struct JobRow {
    std::array<std::string, kJobFieldCount> values;
    long long headerObjectId = 0;
    long long detailObjectId = 0;
    int status = 0;

    const std::string& operator[](JobField field) const { return values[static_cast<int>(field)]; }
    // The printer the detail is bound to; 0 when it has none yet ("-1").
    long long printerObjectId() const;
};

// Reads the record rows of a list answer. Records of one answer carry their columns in
// the same order, so the reader learns the order from the first and only looks names up
// again when a record differs.
class JobRowReader {
public:
    JobRow Read(const GfxNode& record);

private:
    std::vector<std::string> m_names;
    std::vector<int> m_fields;  // per attribute position: the field, -1 for none
};

}  // namespace client
