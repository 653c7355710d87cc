// The schema table of the query builder: which columns of each table a search copies
// into its result maps.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "jobcore/DIzizTable.h"

namespace {

// One table name with its columns already qualified as "table.column".
struct SchemaEntry {
    std::string_view table;
    std::vector<std::string> columns;
};

// Prefixes each column with the table name. For example, qualified("header", {"ObjectID"}) gives
// {"header.ObjectID"}.
std::vector<std::string> qualified(std::string_view table, std::initializer_list<std::string_view> columns) {
    std::vector<std::string> names(columns.size());
    std::transform(columns.begin(), columns.end(), names.begin(),
                   [&](std::string_view column) { return std::string(table) + "." + std::string(column); });
    return names;
}

// Built once, on the first call, through a function-local static, whose initialization C++ makes
// thread-safe. The array's declared size must cover every entry listed.
const std::array<SchemaEntry, 10>& schema() {
    static const std::array<SchemaEntry, 10> entries = {{
        {"header", qualified("header", {"ObjectID", "OwnerID", "ModifyTime", "HeaderID", "PrintType", "EntryTime",
                                        "OrderStatus", "ServerStatus", "GroupID", "PrintAtOnce", "ScheduleTime",
                                        "FileNum"})},
        {"detail", qualified("detail", {"ObjectID", "OwnerID", "ModifyTime", "HeaderID", "FileSerialID",
                                        "DivisionSerialID", "Status", "AISHIStatus", "OutputType", "PrinterID",
                                        "Copies", "OutputSize", "StampID", "ErrorDetail"})},
        {"printer", qualified("printer", {"ObjectID", "PrinterID", "Name", "ShortName", "IpAddress", "PrinterType",
                                          "DeviceName", "PortName"})},
        {"file", qualified("file", {"ObjectID", "OwnerID", "HeaderID", "SerialID", "PlanID", "OriginalSize",
                                    "LayoutItems", "InputType", "DataSource"})},
        {"division", qualified("division", {"ObjectID", "OwnerID", "HeaderID", "SerialID", "GroupID",
                                            "DistMailStatus", "DistMailErrorDetail", "DistStatus",
                                            "DistErrorDetail"})},
        {"group", qualified("group", {"ObjectID", "Name", "GroupID", "SmallPrinter"})},
        {"user", qualified("user", {"ObjectID", "OwnerID", "LoginID", "Name", "Profile", "GroupID", "IsAdmin"})},
        {"printtype", qualified("printtype", {"ObjectID", "OwnerID", "PrintTypeID", "Name", "Counter"})},
        {"stamp", qualified("stamp", {"ObjectID", "OwnerID", "FileName", "StampID"})},
        {"pattern", qualified("pattern", {"ObjectID", "OwnerID", "HeaderID", "PatternID", "Profile"})},
    }};
    return entries;
}

}  // namespace

// An exact, case-sensitive linear match on the table name. An unknown name gets a reference to a
// static empty vector, so callers can always hold the returned reference.
const std::vector<std::string>& DIzizTable::SchemaColumns(std::string_view table) {
    static const std::vector<std::string> none;
    const auto& entries = schema();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const SchemaEntry& entry) { return entry.table == table; });
    return found != entries.end() ? found->columns : none;
}
