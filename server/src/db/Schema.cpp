/*
 * Describes every table as data, with five common columns followed by the table's own, and turns
 * those definitions into SQL. allTables builds the list once and keeps it for the life of the
 * program, so the pointers that findTable and findColumn return into it stay valid. Both lookups
 * ignore ASCII case. createSchema renders each definition through createStatement and
 * columnClause, then adds the indexes, all inside one transaction.
 */
#include "db/Schema.h"

#include <strings.h>

#include "db/Sqlite.h"

namespace tarnwickd::db {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    // Equal sizes are checked first because strncasecmp compares only a.size() bytes; without that
    // check "t_head" would match "t_header". Because the length bounds the comparison, the views
    // need not end in a NUL.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The columns every table starts with: the server-assigned key, the owner and the
// modification stamp, and the soft-delete flag that every filter of the clients uses.
std::vector<ColumnDefinition> withCommonColumns(std::initializer_list<ColumnDefinition> own) {
    // ObjectID must stay first and all five of these must stay present, because columnClause gives
    // ObjectID, OwnerID, ModifyID, ModifyTime and DeleteFlag their key, constraints and defaults
    // by name.
    std::vector<ColumnDefinition> columns{{"ObjectID", "INTEGER"},
                                          {"OwnerID", "INTEGER"},
                                          {"ModifyID", "INTEGER"},
                                          {"ModifyTime", "TEXT"},
                                          {"DeleteFlag", "INTEGER"}};
    // The table's own columns follow the common ones, in the order given.
    columns.insert(columns.end(), own);
    return columns;
}

// The order of this list is the creation order that createSchema uses and allTables reports. No
// column declares a reference to another table, so the order carries no dependency between tables.
std::vector<TableDefinition> buildTables() {
    return {
        {"t_header",
         withCommonColumns({{"HeaderID", "TEXT"},        {"EntryTime", "TEXT"},   {"OrderStatus", "INTEGER"},
                            {"ServerStatus", "INTEGER"}, {"WorkFileDelete", "INTEGER"},
                            {"UserGroupID", "INTEGER"},  {"GroupID", "INTEGER"},  {"GroupName", "TEXT"},
                            {"PrintAtOnce", "INTEGER"},  {"ScheduleTime", "TEXT"}, {"OutputOption", "INTEGER"},
                            {"FileNum", "INTEGER"},      {"PrintType", "TEXT"},   {"WorkField", "TEXT"},
                            {"LastPrintTime", "TEXT"},   {"LastRecvTime", "TEXT"}, {"JobUnit", "INTEGER"},
                            {"HaihuFile", "TEXT"},       {"HaihuFile2", "TEXT"}})},
        {"t_file",
         withCommonColumns({{"HeaderID", "INTEGER"},   {"SerialID", "INTEGER"},   {"PlanID", "TEXT"},
                            {"ZumenNo", "TEXT"},       {"OriginalSize", "TEXT"},  {"FileWidth", "INTEGER"},
                            {"FileLength", "INTEGER"}, {"LayoutItems", "TEXT"},   {"InputType", "INTEGER"},
                            {"DataSource", "TEXT"},    {"WorkFile", "TEXT"},      {"FileStatus", "INTEGER"},
                            {"FileErrorDetail", "TEXT"}, {"Profile", "TEXT"}})},
        {"t_detail",
         withCommonColumns({{"HeaderID", "INTEGER"},     {"FileID", "INTEGER"},       {"PrintUser", "TEXT"},
                            {"PrintGroup", "TEXT"},      {"Status", "INTEGER"},       {"OutputType", "INTEGER"},
                            {"PrinterID", "INTEGER"},    {"Copies", "INTEGER"},       {"TotalCopies", "INTEGER"},
                            {"OutputSize", "TEXT"},      {"StampFileName", "TEXT"},   {"OptionsetTime", "TEXT"},
                            {"OutputTime", "TEXT"},      {"RecvUserID", "INTEGER"},   {"RecvTime", "TEXT"},
                            {"ErrorCode", "INTEGER"},    {"ErrorDetail", "TEXT"},     {"WhiteSpaceL", "INTEGER"},
                            {"WhiteSpaceR", "INTEGER"},  {"OffsetX", "INTEGER"},      {"OffsetY", "INTEGER"},
                            {"SendFlag", "INTEGER"},     {"Profile", "TEXT"},         {"IsSoufuFile", "INTEGER"},
                            {"RestartPoint", "INTEGER"}, {"EntryNo", "INTEGER"},      {"SortUnit", "INTEGER"},
                            {"MonitorTime", "TEXT"},     {"FileSerialID", "INTEGER"}, {"DivisionSerialID", "INTEGER"},
                            {"AISHIStatus", "INTEGER"},  {"StampID", "TEXT"}})},
        {"t_division",
         withCommonColumns({{"HeaderID", "INTEGER"}, {"SerialID", "INTEGER"}, {"GroupID", "INTEGER"},
                            {"DistMailStatus", "INTEGER"}, {"DistMailErrorDetail", "TEXT"},
                            {"DistStatus", "INTEGER"}, {"DistErrorDetail", "TEXT"}})},
        {"t_group",
         withCommonColumns({{"GroupID", "TEXT"},       {"Name", "TEXT"},        {"SmallPrinter", "INTEGER"},
                            {"CopyNum", "INTEGER"},    {"JobUnit", "INTEGER"},  {"PrintSort", "INTEGER"},
                            {"WhiteSpaceL", "INTEGER"}, {"WhiteSpaceR", "INTEGER"}, {"OffsetX", "INTEGER"},
                            {"OffsetY", "INTEGER"},    {"HaihuFile", "TEXT"},   {"SizeStandard", "TEXT"},
                            {"Profile", "TEXT"}})},
        {"t_user",
         withCommonColumns({{"LoginID", "TEXT"}, {"Name", "TEXT"}, {"LoginKey", "TEXT"}, {"Profile", "TEXT"},
                            {"GroupID", "INTEGER"}, {"IsAdmin", "INTEGER"}})},
        {"t_printer",
         withCommonColumns({{"PrinterID", "TEXT"},    {"Name", "TEXT"},       {"ShortName", "TEXT"},
                            {"IpAddress", "TEXT"},    {"PrinterType", "INTEGER"}, {"DeviceName", "TEXT"},
                            {"PortName", "TEXT"},     {"Profile", "TEXT"},    {"REZEFlag", "INTEGER"},
                            {"FreeSizeFlag", "INTEGER"}})},
        {"t_printtype",
         withCommonColumns({{"PrintTypeID", "TEXT"}, {"Name", "TEXT"}, {"Counter", "INTEGER"}})},
        {"t_stamp", withCommonColumns({{"FileName", "TEXT"}, {"StampID", "TEXT"}})},
        {"t_pattern",
         withCommonColumns({{"HeaderID", "INTEGER"}, {"PatternID", "TEXT"}, {"UniqueID", "TEXT"},
                            {"GroupID", "INTEGER"}, {"ShowFlag", "INTEGER"}, {"Profile", "TEXT"}})},
        {"m_group_printer",
         withCommonColumns({{"GroupID", "INTEGER"}, {"PrinterID", "INTEGER"}, {"PrintOrder", "INTEGER"}})},
        {"m_print_sizeOption_group",
         withCommonColumns({{"GroupID", "INTEGER"}, {"GroupName", "TEXT"}, {"PaperSize", "TEXT"},
                            {"PrintDirect", "INTEGER"}, {"SizeValue", "TEXT"}})},
        {"m_freesize_sizeOption",
         withCommonColumns({{"GroupName", "TEXT"}, {"PaperSize", "TEXT"}, {"PrintDirect", "INTEGER"},
                            {"SizeValue", "TEXT"}})},
        {"m_printer_afterProc_group",
         withCommonColumns({{"GroupID", "INTEGER"}, {"PrinterID", "INTEGER"}, {"Printer_afterProcID", "INTEGER"},
                            {"AfterProcGroupName", "TEXT"}, {"PrintDirect", "INTEGER"}, {"PaperSize", "TEXT"}})},
        {"m_printer_afterProc",
         withCommonColumns({{"PrinterID", "INTEGER"}, {"AfterProcID", "INTEGER"}, {"DeviceName", "TEXT"},
                            {"AfterProcGroupName", "TEXT"}, {"PrintDirect", "INTEGER"},
                            {"AfterProcName", "TEXT"}, {"ProcOrder", "INTEGER"}})},
        {"t_printer_sizeInfo",
         withCommonColumns({{"PrinterID", "INTEGER"}, {"PaperSize", "TEXT"}, {"SizeValueX", "INTEGER"},
                            {"SizeValueY", "INTEGER"}, {"BinID", "INTEGER"}, {"TrayID", "INTEGER"},
                            {"FoldID", "INTEGER"}})},
        {"t_print_sizeOption_matrix",
         withCommonColumns({{"DetailID", "INTEGER"}, {"GroupName", "TEXT"}, {"PaperSize", "TEXT"},
                            {"PrintDirect", "INTEGER"}, {"SizeValue", "TEXT"}})},
        {"t_printer_afterProc_matrix",
         withCommonColumns({{"DetailID", "INTEGER"}, {"PrinterID", "INTEGER"}, {"Printer_afterProcID", "INTEGER"},
                            {"PrintDirect", "INTEGER"}, {"AfterProcGroupName", "TEXT"}, {"PaperSize", "TEXT"}})},
    };
}

// Text columns compare without regard to ASCII case, as the clients' filters expect;
// the stamp columns default to the server's clock in the clients' date form.
std::string columnClause(const ColumnDefinition& column) {
    // Names are matched exactly here rather than with sameName, so only the spellings used in the
    // definitions get keys or defaults.
    std::string clause(column.name);
    // ObjectID returns early with its own type, so the declared INTEGER is not repeated. As an
    // INTEGER PRIMARY KEY it is the rowid, and AUTOINCREMENT keeps SQLite from reusing the key of
    // a deleted row.
    if (column.name == "ObjectID") return clause + " INTEGER PRIMARY KEY AUTOINCREMENT";
    clause += ' ';
    clause += column.type;
    // A TEXT column gets NOCASE collation, so 'abc' = 'ABC' holds and sorting ignores ASCII case;
    // INTEGER columns get no collation.
    if (column.type == "TEXT") clause += " COLLATE NOCASE";
    // ModifyTime is TEXT, so it becomes "ModifyTime TEXT COLLATE NOCASE DEFAULT (...)". strftime's
    // %f gives seconds with three decimals, such as 07.250, so a row inserted without a stamp gets
    // the same "YYYY/MM/DD HH:MM:SS.mmm" form that formatServerTime produces.
    if (column.name == "ModifyTime") clause += " DEFAULT (strftime('%Y/%m/%d %H:%M:%f', 'now', 'localtime'))";
    // OwnerID and DeleteFlag may not be NULL and default to 0, for example "OwnerID INTEGER NOT
    // NULL DEFAULT 0".
    if (column.name == "DeleteFlag" || column.name == "OwnerID") clause += " NOT NULL DEFAULT 0";
    // A row inserted without a ModifyID starts at 1.
    if (column.name == "ModifyID") clause += " DEFAULT 1";
    return clause;
}

// Column clauses are joined with ", " in definition order. For example, t_stamp yields "CREATE
// TABLE t_stamp (ObjectID INTEGER PRIMARY KEY AUTOINCREMENT, OwnerID INTEGER NOT NULL DEFAULT 0,
// ..., StampID TEXT COLLATE NOCASE)". Names go in unquoted, so they must remain plain identifiers.
std::string createStatement(const TableDefinition& table) {
    std::string sql = "CREATE TABLE " + std::string(table.name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += columnClause(table.columns[i]);
    }
    return sql + ")";
}

// These run after every table exists. They are plain, non-unique indexes, so duplicate HeaderID or
// LoginID values are accepted. Each one names its columns literally, so renaming a column in the
// definitions also needs a change here.
constexpr const char* kIndexes[] = {
    "CREATE INDEX ix_header_headerid ON t_header (HeaderID)",
    // A registration finds each detail it wrote again by header, file and status.
    "CREATE INDEX ix_detail_header ON t_detail (HeaderID, FileID, Status)",
    "CREATE INDEX ix_detail_status ON t_detail (Status, PrinterID)",
    "CREATE INDEX ix_file_owner ON t_file (OwnerID, PlanID)",
    "CREATE INDEX ix_user_login ON t_user (LoginID)",
    "CREATE INDEX ix_group_groupid ON t_group (GroupID)",
    "CREATE INDEX ix_pattern_unique ON t_pattern (UniqueID)",
    "CREATE INDEX ix_sizeopt_detail ON t_print_sizeOption_matrix (DetailID)",
    "CREATE INDEX ix_afterproc_detail ON t_printer_afterProc_matrix (DetailID)",
};

}  // namespace

// A linear scan that returns the first column whose name matches without regard to case. The
// pointer points into columns and stays valid as long as the table does.
const ColumnDefinition* TableDefinition::findColumn(std::string_view column) const {
    for (const auto& candidate : columns) {
        if (sameName(candidate.name, column)) return &candidate;
    }
    return nullptr;
}

const std::vector<TableDefinition>& allTables() {
    // A function-local static is built once, on the first call; C++ makes that initialisation
    // thread-safe, and the list lives until the program ends.
    static const std::vector<TableDefinition> tables = buildTables();
    return tables;
}

// A linear search over allTables in which the first match wins; returns null when no table has
// that name.
const TableDefinition* findTable(std::string_view name) {
    for (const auto& table : allTables()) {
        if (sameName(table.name, name)) return &table;
    }
    return nullptr;
}

void createSchema(Connection& connection) {
    // All tables and indexes are created in one transaction. CREATE TABLE without IF NOT EXISTS
    // fails on a table that already exists, which is why the database must be empty.
    connection.exec("BEGIN");
    for (const auto& table : allTables()) connection.exec(createStatement(table));
    // Indexes come after the tables they refer to.
    for (const char* index : kIndexes) connection.exec(index);
    connection.exec("COMMIT");
}

}  // namespace tarnwickd::db
