#pragma once
// The SQL texts a registration writes its rows with, and the look-ups that find each
// new row's ObjectID again inside the same batch. Texts are taken through one quoting
// helper (single quotes doubled), so the look-up compares exactly what the INSERT wrote;
// numbers are written in decimal.

#include <string>
#include <string_view>

namespace jobcore_registration {

// The user object ID as the statements write it: unquoted when it is a whole number,
// else as a quoted text (never pasted raw).
std::string OwnerValue(std::string_view userObjectId);

struct HeaderRow {
    std::string owner;           // OwnerValue
    std::string entryTimeValue;  // "getDate()" or the quoted shared entry time
    long userGroupId = 0;
    long groupId = 0;
    std::string groupName;
    int printAtOnce = 1;
    std::string scheduleValue;  // "getDate()" or the quoted schedule time
    long fileNum = 0;
    std::string printType;
    long jobUnit = 0;
    std::string coverSheet;
};

std::string HeaderInsert(const HeaderRow& row);
// The look-up of department `index`; entryTime null for the job's first header (no
// entry-time filter), else the shared entry time the header was written with.
std::string HeaderLookup(const HeaderRow& row, long index, const std::string* entryTime);

struct FileRow {
    std::string owner;
    std::string planId;
    std::string zumenNo;
    std::string layoutItemsHex;
    int inputType = 0;
    std::string dataSource;
};

std::string FileInsert(const FileRow& row);
// highestFileObjectId above -1 excludes the rows up to it that this run already took.
std::string FileLookup(const FileRow& row, long drawingIndex, long highestFileObjectId);
std::string CoverFileInsert(std::string_view owner, std::string_view planId, std::string_view dataSource);
std::string CoverFileLookup(std::string_view owner, std::string_view planId, std::string_view dataSource,
                            long highestFileObjectId);

std::string EntryNoCount(long headerObjectId);

struct DetailRow {
    std::string owner;
    long headerObjectId = 0;
    long fileObjectId = 0;
    std::string printUser;
    std::string printGroup;
    std::string printer;  // PrinterText
    long totalCopies = 0;
    long leftMargin = 0;
    long offsetX = 0;
    long offsetY = 0;
    long entryNo = 0;
};

// "-1" unless exactly the first printer is set.
std::string PrinterText(long printer1, long printer2);
std::string DetailInsert(const DetailRow& row);
std::string DetailLookup(const DetailRow& row, long drawingIndex);
// Cover sheets: one copy, margins 30, no offset, received at once, EntryNo 0.
std::string CoverDetailInsert(const DetailRow& row);
std::string CoverDetailLookup(const DetailRow& row);

std::string SizeOptionRow(std::string_view owner, long detailObjectId, std::string_view group,
                          std::string_view paperSize, std::string_view value);
std::string RotationRow(std::string_view owner, long detailObjectId, std::string_view paperSize, int rotation);
std::string StampRow(std::string_view owner, long detailObjectId, std::string_view paperSize, int direction,
                     std::string_view stamp);
std::string FinishingRow(std::string_view owner, long detailObjectId, long printerId, long afterProcId,
                         int direction, std::string_view group, std::string_view paperSize);

}  // namespace jobcore_registration
