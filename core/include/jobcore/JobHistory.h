#pragma once
// A registered job as its history shows it: the job's headers (one per receiving
// department of a job this system registered) with their details, every ID already
// turned into the name people know (department, user, printer, drawing).

#include <string>
#include <vector>

struct JobHistoryDetail {
    std::string objectId;
    std::string statusValue;    // t_detail.Status as stored
    std::string statusText;     // its DIzizStatus name
    std::string drawingNumber;  // the drawing's PlanID
    std::string distribution;   // receiving department (t_group.GroupID)
    std::string printer;        // t_printer.PrinterID; empty while none is assigned
    std::string copies;
    std::string outputSize;     // "原寸" for "00"; empty until the server decided it
};

struct JobHistoryHeader {
    std::string objectId;
    std::string jobNumber;
    std::string scheduleTime;  // without the fraction of a second
    std::string department;    // t_group.GroupID of the header's department
    std::string user;          // LoginID of the job's owner
    std::string printType;
    std::string entryTime;
    std::string modifyTime;
    std::string statusText;    // DIzizStatus name of the header
    std::vector<JobHistoryDetail> details;
};
