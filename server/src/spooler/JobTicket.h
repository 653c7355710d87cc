#pragma once
// Everything a device needs to print one detail, read from its rows once before the
// hand-off: which file, how many copies, on which paper and how turned and scaled,
// which finishing, stamp and cover sheet. Both backends print from it; the folder
// backend also writes it beside the drawing as the job ticket.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwickd::spooler {

struct Finishing {
    std::string group;  // STAPLE, PUNCH, FOLD, BOTHSIDE, INTENSIVE, PAPERFOLD, BIN, OUTPUTTRAY, PAPERFOLD_...
    std::string id;     // the printer's AfterProcID
};

// How the drawing is put on paper: the size options of its department with the
// detail's own changes applied to the drawing's measured size.
struct OutputPlan {
    std::string drawingSize;  // the drawing's size class ("A1", a free size, "不定形"), empty when unknown
    int direction = 0;        // 1 portrait, 2 landscape, 0 unknown
    int widthMm = 0;          // the drawing's measured size
    int heightMm = 0;
    std::string outputSize;   // the paper it goes on; empty: the drawing's own
    std::string mediaName;    // that paper for CUPS; empty when it has no PWG name
    bool fitToPage = false;   // scaled to the output paper (SCALE_PAPER)
    int scalePercent = 0;     // SCALE_PERCENT; 0 when not scaled by a percentage
    int rotation = 0;         // 0, 1 left (counter-clockwise), 2 right (clockwise)
    std::string stampLayout;  // the stamp for this size and direction, empty for none
};

struct JobTicket {
    long long detailId = 0;
    long long headerId = 0;
    std::string jobNumber;   // t_header.HeaderID, "K0001"
    std::string plotKind;    // t_header.PrintType
    std::string department;  // t_header.GroupName: who receives the copies
    std::string printUser;
    std::string printGroup;
    long long entryNo = 0;
    int copies = 1;

    std::string printerName;  // t_printer.PrinterID
    std::string printerModel; // t_printer.DeviceName

    std::filesystem::path source;  // the drawing as the server reads it
    std::string planId;            // the drawing's name as the user knows it
    std::string drawingNumber;     // t_file.ZumenNo
    bool isCoverSheet = false;
    std::string coverSheetLayout;  // the cover sheet's layout (t_header.HaihuFile)

    int marginLeft = 0;  // t_detail WhiteSpaceL/R, OffsetX/Y as registered
    int marginRight = 0;
    int offsetX = 0;
    int offsetY = 0;

    OutputPlan output;
    std::vector<Finishing> finishing;

    // The name the detail goes by at the device: "<job number>-<detail>" ("K0001-123").
    std::string deviceName() const { return jobNumber + "-" + std::to_string(detailId); }
};

}  // namespace tarnwickd::spooler
