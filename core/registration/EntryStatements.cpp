/*
 * Builds each registration SQL text with printf-style formatting: fixed column lists, literals for
 * the bookkeeping columns and row fields for the rest. Each INSERT has a matching select TOP 1
 * that filters on values the INSERT wrote, orders newest first, and returns a constant index
 * column, so a batch answer pairs each new ObjectID with the input it came from. The owner is
 * pasted as given, texts go through Quoted and numbers go in as decimals. The four matrix builders
 * write rows that have no look-up.
 */
#include "registration/EntryStatements.h"

#include "protocol/SqlLiteral.h"
#include "support/PrintfFormat.h"

namespace jobcore_registration {

namespace {

using jobcore_protocol::quoteSqlText;
using jobcore_support::formatPrintf;

// Every %s below that stands for a text receives it quoted by quoteSqlText.
constexpr const char* kHeaderColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,ServerStatus,WorkFileDelete,"
    "UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,FileNum,PrintType,WorkField,"
    "LastPrintTime,LastRecvTime,JobUnit,HaihuFile,HaihuFile2)";
constexpr const char* kFileColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,PlanID,ZumenNo,OriginalSize,FileWidth,FileLength,LayoutItems,"
    "InputType,DataSource,WorkFile,FileStatus,FileErrorDetail,Profile)";
// There are thirty-one columns, and DetailInsert and CoverDetailInsert must give their values in
// exactly this order.
constexpr const char* kDetailColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,FileID,PrintUser,PrintGroup,Status,OutputType,PrinterID,"
    "Copies,TotalCopies,OutputSize,StampFileName,OptionsetTime,OutputTime,RecvUserID,RecvTime,ErrorCode,"
    "ErrorDetail,WhiteSpaceL,WhiteSpaceR,OffsetX,OffsetY,SendFlag,Profile,IsSoufuFile,RestartPoint,EntryNo,"
    "SortUnit)";
constexpr const char* kSizeOptionColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,DetailID,GroupName,PaperSize,PrintDirect,SizeValue)";
constexpr const char* kFinishingColumns =
    "(OwnerID,ModifyID,ModifyTime,DeleteFlag,DetailID,PrinterID,Printer_afterProcID,PrintDirect,"
    "AfterProcGroupName,PaperSize)";

// The INSERTs write these values, and the look-ups filter on the literal Status = 1 and FileStatus
// = 1, so the two must stay in step.
constexpr int kStatusEntered = 1;
constexpr int kFileStatusEntered = 1;

std::string Quoted(std::string_view text) { return quoteSqlText(text); }
std::string Decimal(long value) { return std::to_string(value); }

// Matches a header on the values HeaderInsert wrote except the times, UserGroupID and JobUnit. It
// returns index as HeaderEntryIndex, so each answer record names its department, and it also
// returns the cover-sheet file as HaihuFile.
std::string HeaderLookupCondition(const HeaderRow& row, long index) {
    return formatPrintf(
        "select TOP 1 ObjectID, EntryTime, '%ld' as HeaderEntryIndex, HaihuFile from t_header where OwnerID = %s "
        "and ModifyID = 1 and DeleteFlag = 0 and HeaderID IS NULL and OrderStatus = -1 and ServerStatus = -1 and "
        "WorkFileDelete = 0 and GroupID = %ld and GroupName = %s and PrintAtOnce = %d and OutputOption = 0 and "
        "FileNum = %ld and PrintType = %s",
        index, row.owner.c_str(), row.groupId, Quoted(row.groupName).c_str(), row.printAtOnce, row.fileNum,
        Quoted(row.printType).c_str());
}

// An ID above -1 adds an exclusion of ObjectIDs from 0 up to that ID; -1 or lower adds nothing.
// With 120 the clause is "and (ObjectID not Between 0 AND 120)".
std::string FileExclusion(const char* format, long highestFileObjectId) {
    return highestFileObjectId > -1 ? formatPrintf(format, highestFileObjectId) : std::string();
}

}  // namespace

// "42" is written bare, while "u42" goes through Quoted.
std::string OwnerValue(std::string_view userObjectId) {
    return jobcore_protocol::isWholeNumber(userObjectId) ? std::string(userObjectId) : Quoted(userObjectId);
}

// entryTimeValue and scheduleValue are pasted unquoted, so the caller passes either getDate() or
// an already quoted time. HeaderID, WorkField and the last print and receive times start as NULL.
std::string HeaderInsert(const HeaderRow& row) {
    return formatPrintf(
        "insert into t_header %s values(%s, 1, getDate(), 0, NULL, %s, -1, -1, 0, %ld, %ld, %s, %d, %s, 0, %ld, "
        "%s, NULL, NULL, NULL, %ld, %s, NULL)",
        kHeaderColumns, row.owner.c_str(), row.entryTimeValue.c_str(), row.userGroupId, row.groupId,
        Quoted(row.groupName).c_str(), row.printAtOnce, row.scheduleValue.c_str(), row.fileNum,
        Quoted(row.printType).c_str(), row.jobUnit, Quoted(row.coverSheet).c_str());
}

// The entry-time filter ties later headers to the exact time shared with the first. When several
// rows match, the newest EntryTime and then the highest ObjectID pick the row just written.
std::string HeaderLookup(const HeaderRow& row, long index, const std::string* entryTime) {
    std::string lookup = HeaderLookupCondition(row, index);
    if (entryTime != nullptr) lookup += " and EntryTime = " + Quoted(*entryTime);
    return lookup + " order by EntryTime DESC ,objectID DESC";
}

// OriginalSize and WorkFile start as NULL and FileWidth and FileLength as 0, which are the values
// FileLookup filters on. The layout items go in as quoted hex text.
std::string FileInsert(const FileRow& row) {
    return formatPrintf(
        "insert into t_file %s values(%s, 1, getDate(), 0, %s, %s, NULL, 0, 0, %s, %d, %s, NULL, %d, NULL, NULL)",
        kFileColumns, row.owner.c_str(), Quoted(row.planId).c_str(), Quoted(row.zumenNo).c_str(),
        Quoted(row.layoutItemsHex).c_str(), row.inputType, Quoted(row.dataSource).c_str(), kFileStatusEntered);
}

// Matches on owner, plan, input type and data source, but not on ZumenNo or LayoutItems, and
// returns drawingIndex as FileIndexNo.
std::string FileLookup(const FileRow& row, long drawingIndex, long highestFileObjectId) {
    return formatPrintf(
        "select TOP 1 ObjectID, '%ld' as FileIndexNo from t_file where OwnerID = %s and ModifyID = 1 and "
        "DeleteFlag = 0 and PlanID = %s and OriginalSize IS NULL and FileWidth = 0 and FileLength = 0 and "
        "InputType = %d and DataSource = %s and WorkFile IS NULL and FileStatus = 1 %s order by ModifyTime DESC "
        ",objectID DESC",
        drawingIndex, row.owner.c_str(), Quoted(row.planId).c_str(), row.inputType, Quoted(row.dataSource).c_str(),
        FileExclusion("and (ObjectID not Between 0 AND %ld)", highestFileObjectId).c_str());
}

// A cover-sheet file has an empty ZumenNo, NULL layout items and input type 0.
std::string CoverFileInsert(std::string_view owner, std::string_view planId, std::string_view dataSource) {
    return formatPrintf(
        "insert into t_file %s values(%s, 1, getDate(), 0, %s, '', NULL, 0, 0, NULL, 0, %s, NULL, %d, NULL, NULL)",
        kFileColumns, std::string(owner).c_str(), Quoted(planId).c_str(), Quoted(dataSource).c_str(),
        kFileStatusEntered);
}

std::string CoverFileLookup(std::string_view owner, std::string_view planId, std::string_view dataSource,
                            long highestFileObjectId) {
    // Uses the same match as FileLookup with input type 0, and FileIndexNo fixed at -1, which
    // marks the answer as a cover sheet.
    return formatPrintf(
        "select TOP 1 ObjectID, '-1' as FileIndexNo from t_file where OwnerID = %s and ModifyID = 1 and "
        "DeleteFlag = 0 and PlanID = %s and OriginalSize IS NULL and FileWidth = 0 and FileLength = 0 and "
        "InputType = 0 and DataSource = %s and WorkFile IS NULL and FileStatus = 1 %s order by ModifyTime DESC "
        ",objectID DESC",
        std::string(owner).c_str(), Quoted(planId).c_str(), Quoted(dataSource).c_str(),
        FileExclusion("and (ObjectID not between 0 and %ld)", highestFileObjectId).c_str());
}

// GetEntryNo reads the result from the EntryNoCnt column.
std::string EntryNoCount(long headerObjectId) {
    return formatPrintf(
        "SELECT COUNT(EntryNo) as EntryNoCnt FROM t_detail WHERE DeleteFlag = 0 AND EntryNo IS NOT NULL AND "
        "HeaderID = %ld",
        headerObjectId);
}

// (7, 0) gives "7", while (7, 2), (0, 0) and (-3, 0) give "-1". The text is pasted unquoted into
// PrinterID.
std::string PrinterText(long printer1, long printer2) {
    return printer1 > 0 && printer2 <= 0 ? Decimal(printer1) : std::string("-1");
}

// Writes Copies 1 with the total in TotalCopies, the owner again as RecvUserID, leftMargin into
// both WhiteSpace columns, and 0 for SendFlag, IsSoufuFile, RestartPoint and SortUnit.
std::string DetailInsert(const DetailRow& row) {
    return formatPrintf(
        "insert into t_detail %s values(%s, 1, getDate(), 0, %ld, %ld, %s, %s, %d, 0, %s, 1, %ld, NULL, NULL, NULL, "
        "NULL, %s, NULL, NULL, NULL, %ld, %ld, %ld, %ld, %d, NULL, %d, %d, %ld, %d)",
        kDetailColumns, row.owner.c_str(), row.headerObjectId, row.fileObjectId, Quoted(row.printUser).c_str(),
        Quoted(row.printGroup).c_str(), kStatusEntered, row.printer.c_str(), row.totalCopies, row.owner.c_str(),
        row.leftMargin, row.leftMargin, row.offsetX, row.offsetY, 0, 0, 0, row.entryNo, 0);
}

// Filters on owner, header, file, printer, total copies, margins and offsets. It returns entryNo
// as DetailIndexNo and drawingIndex as FileIndexNo.
std::string DetailLookup(const DetailRow& row, long drawingIndex) {
    return formatPrintf(
        "select TOP 1 ObjectID, FileID, HeaderID, '%ld' as DetailIndexNo, '%ld' as FileIndexNo from t_detail where "
        "OwnerID = %s and ModifyID = 1 and DeleteFlag = 0 and HeaderID = %ld and FileID = %ld and Status = 1 and "
        "PrinterID = %s and TotalCopies = %ld and WhiteSpaceL = %ld and WhiteSpaceR = %ld and OffsetX = %ld and "
        "OffsetY = %ld order by ModifyTime DESC ,objectID DESC",
        row.entryNo, drawingIndex, row.owner.c_str(), row.headerObjectId, row.fileObjectId, row.printer.c_str(),
        row.totalCopies, row.leftMargin, row.leftMargin, row.offsetX, row.offsetY);
}

// Fixed cover values: Copies and TotalCopies 1, RecvTime getDate(), margins '30', offsets '0',
// IsSoufuFile 1 and EntryNo 0.
std::string CoverDetailInsert(const DetailRow& row) {
    return formatPrintf(
        "insert into t_detail %s values(%s, 1, getDate(), 0, %ld, %ld, %s, %s, 1, 0, %s, 1, 1, NULL, NULL, NULL, "
        "NULL, %s, getDate(), NULL, NULL, '30', '30', '0', '0', %d, NULL, %d, %d, %d, %d)",
        kDetailColumns, row.owner.c_str(), row.headerObjectId, row.fileObjectId, Quoted(row.printUser).c_str(),
        Quoted(row.printGroup).c_str(), row.printer.c_str(), row.owner.c_str(), 0, 1, 0, 0, 0);
}

// Matches the fixed cover values, passed as text, on Copies rather than TotalCopies, and returns
// -1 for both index columns.
std::string CoverDetailLookup(const DetailRow& row) {
    return formatPrintf(
        "select TOP 1 ObjectID,'-1' as DetailIndexNo, '-1' as FileIndexNo from t_detail where OwnerID = %s and "
        "ModifyID = 1 and DeleteFlag = 0 and HeaderID = %ld and FileID = %ld and Status = 1 and PrinterID = %s and "
        "Copies = %s and WhiteSpaceL = %s and WhiteSpaceR = %s and OffsetX = %s and OffsetY = %s order by ModifyTime "
        "DESC ,objectID DESC",
        row.owner.c_str(), row.headerObjectId, row.fileObjectId, row.printer.c_str(), "1", "30", "30", "0", "0");
}

// PrintDirect is written as 0 here. RotationRow and StampRow use the same table with GroupName
// fixed to ROTATE or STAMP.
std::string SizeOptionRow(std::string_view owner, long detailObjectId, std::string_view group,
                          std::string_view paperSize, std::string_view value) {
    return formatPrintf("insert into t_print_sizeOption_matrix %s values(%s, 1, getDate(), 0, %ld, %s, %s, 0, %s)",
                        kSizeOptionColumns, std::string(owner).c_str(), detailObjectId, Quoted(group).c_str(),
                        Quoted(paperSize).c_str(), Quoted(value).c_str());
}

// The rotation goes into SizeValue as a quoted decimal, so 90 is written as '90'.
std::string RotationRow(std::string_view owner, long detailObjectId, std::string_view paperSize, int rotation) {
    return formatPrintf(
        "insert into t_print_sizeOption_matrix %s values(%s, 1, getDate(), 0, %ld, 'ROTATE', %s, 0, '%d')",
        kSizeOptionColumns, std::string(owner).c_str(), detailObjectId, Quoted(paperSize).c_str(), rotation);
}

std::string StampRow(std::string_view owner, long detailObjectId, std::string_view paperSize, int direction,
                     std::string_view stamp) {
    return formatPrintf(
        "insert into t_print_sizeOption_matrix %s values(%s, 1, getDate(), 0, %ld, 'STAMP', %s, %d, %s)",
        kSizeOptionColumns, std::string(owner).c_str(), detailObjectId, Quoted(paperSize).c_str(), direction,
        Quoted(stamp).c_str());
}

// Follows the same owner and detail pattern as the size-option rows, with the printer and
// after-process IDs written as bare numbers.
std::string FinishingRow(std::string_view owner, long detailObjectId, long printerId, long afterProcId,
                         int direction, std::string_view group, std::string_view paperSize) {
    return formatPrintf(
        "insert into t_printer_afterProc_matrix %s values(%s, 1, getDate(), 0, %ld, %ld, %ld, %d, %s, %s)",
        kFinishingColumns, std::string(owner).c_str(), detailObjectId, printerId, afterProcId, direction,
        Quoted(group).c_str(), Quoted(paperSize).c_str());
}

}  // namespace jobcore_registration
