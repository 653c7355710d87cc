#pragma once
// Handing a plot over to the interactive client instead of registering it.
//
// The distribution list, the drawing list and the original departments are written
// as three Shift_JIS XML files in the temporary folder ("DIS…xml", "DRW…xml",
// "DEP…xml", unique names, readable by the user alone), then TarnwickClient is started
// with them and not waited for:
//
//   TarnwickClient /DIS <file> /DRW <file> /DEP <file> /USR <user> /PAS <password> [/s]
//                  [/NEWUSER <plot user>] [/NEWDEPT <department>] [/NEWKIND <kind>]
//                  [/NEWPATTERN <pattern ID>]
//
// Each value is one argument of its own, so no quoting is needed. The client is looked
// for beside the print tool first, then in PATH. The files stay for the client, or for
// the user when it cannot be started.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class GfxNode;

struct HandOverFiles {
    std::string distributionList;  // "DIS"
    std::string drawingList;       // "DRW"
    std::string originalDepartment;  // "DEP"
};

struct ClientStartValues {
    HandOverFiles files;
    std::string user;
    std::string password;
    bool noCsvSearch = false;  // the print tool's -s
    std::string plotUser;
    std::string plotDepartment;
    std::string plotKind;
    std::string patternId;
};

// The file "<prefix><unique>.xml" in the temporary folder holding the node as a
// Shift_JIS document. Throws GfxException naming the file when it cannot be written.
std::string writeHandOverFile(const char* prefix, const GfxNode& node);

// The client's arguments (after the program name), optional ones only when not empty.
std::vector<std::string> clientArguments(const ClientStartValues& values);

// TarnwickClient beside the print tool, else the first in PATH; nullopt when neither
// is an executable file.
std::optional<std::filesystem::path> findClientProgram(const std::filesystem::path& programFolder,
                                                       const std::string& searchPath);

inline constexpr const char* kClientProgramName = "TarnwickClient";
