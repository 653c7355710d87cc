#pragma once
// Runs the enabled rows of one setting, one after the other: checks the
// command, looks into the watch folder when the row asks for it, starts the
// command in its own folder and waits for it without limit.

#include <functional>
#include <string>

#include "AgentLog.h"
#include "TaskFile.h"
#include "twplatform/WakeEvent.h"

namespace twagent {

class RowRunner {
public:
    // `stop` set: no further row starts, and a command still running is left
    // running while the worker returns.
    RowRunner(int setting, const SettingRows& rows, AgentLog& log, const twplatform::WakeEvent& stop)
        : setting_(setting), rows_(rows), log_(log), stop_(stop) {}

    // One run of the setting, from its start line to its end line;
    // `afterStartLine` is called once the start line is in the log.
    void run(const std::function<void()>& afterStartLine = {});

private:
    void runRow(int rowNumber, const TaskRow& row);
    void startAndWait(int rowNumber, const std::string& command, const std::string& arguments);

    int setting_;
    const SettingRows& rows_;
    AgentLog& log_;
    const twplatform::WakeEvent& stop_;
};

// "<command> <arguments>", or the command alone when there are none.
std::string commandLineText(const std::string& command, const std::string& arguments);

}  // namespace twagent
