// Writes numbered records to the system log, for tests that run several writers at once.
//   syslog_writer <writer name> <record count> <start time>
// waits until the start time (milliseconds since the epoch, so that writers started one
// after another still write at the same time), then writes. Exits 0 when every record
// was written, 1 on the first failure.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "dav/GfxException.h"
#include "jobcore/DIzizSystemLogStream.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: syslog_writer <writer name> <record count> <start time>\n";
        return 2;
    }
    const std::string writer = argv[1];
    const int count = std::atoi(argv[2]);
    const std::chrono::system_clock::time_point start{std::chrono::milliseconds(std::atoll(argv[3]))};
    std::this_thread::sleep_until(std::min(start, std::chrono::system_clock::now() + std::chrono::seconds(30)));
    try {
        g_PlotSysLog.Initialize(SS_COMMON, "syslog_writer", EL_DEBUG);
        for (int sequence = 0; sequence < count; ++sequence) {
            DIZIZ_SYSLOG_AS(EL_INFO, "Writer") << "writer=" << writer << " seq=" << sequence
                                               << " padding=0123456789abcdefghijklmnopqrstuvwxyz";
        }
        g_PlotSysLog.Terminate();
    } catch (const GfxExceptionBase& error) {
        std::cerr << "syslog_writer " << writer << ": " << error.getErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
