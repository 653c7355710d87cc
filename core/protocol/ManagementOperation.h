#pragma once
// How one CRequest2 operation talks and judges: its service word, the way its answer
// is judged, the box it shows when the connection fails, and its log texts.

#include <string_view>

namespace jobcore_protocol {

enum class AnswerJudging {
    StrictNull,  // success must be exactly "true"
    Lenient,     // only success "false" fails
    None,        // the answer comes back as it is
};

enum class LostConnectionBox { None, ConnectionLost, SaveAndExit };

struct ManagementOperation {
    std::string_view service;
    AnswerJudging judging;
    LostConnectionBox box;
    std::string_view startLine;    // level 4
    std::string_view failureText;  // level 1; empty: none
    std::string_view endLine;      // level 4; empty: none
};

}  // namespace jobcore_protocol
