#pragma once
// Progress of the registration on a terminal: one line on standard error, redrawn in
// place, naming the department and drawing being registered.
//
//   出図登録: 部署 2/5 [製造部] 図面 37/100
//
// The registration counts one step per department while it writes the headers, then
// one per drawing of each department in turn; the observer turns that count back into
// department and drawing numbers. Redraws are at most ten a second (and always for the
// last step), so a large job does not spend its time on the terminal.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "twplatform/ProgressObserver.h"

class TerminalProgress final : public twplatform::ProgressObserver {
public:
    TerminalProgress(std::FILE* terminal, int departments, int drawings);

    void setRange(int range) override { m_range = range; }
    void setProcessMessage(std::string_view text) override;
    void setPosition(int position) override;
    void endWaitCursor() override;

    // The line for a step count (without the carriage return).
    std::string Line(int position) const;

private:
    std::FILE* m_terminal;
    int m_departments;
    int m_drawings;
    int m_range = 0;
    std::string m_department;  // the name from the last process message
    std::chrono::steady_clock::time_point m_lastDrawn{};
    bool m_drawn = false;
};
