// tarnwick-job: receipts and the history of plot jobs for administrators and
// scripts, through the job controllers of jobcore.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "JobCommands.h"
#include "JobOptions.h"
#include "dav/GfxException.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Status 0 only when what was asked for reached standard output whole.
int finishOutput() {
    std::cout.flush();
    if (std::cout) return kDone;
    // A closed pipe or a full disk: what was asked for did not reach its reader.
    std::cerr << "tarnwick-job: 標準出力に書き込めませんでした。\n";
    return kFailed;
}

int run(const JobOptions& options) {
    switch (options.command) {
        case JobCommand::Receipt: RunReceipt(options, std::cout); break;
        case JobCommand::History: RunHistory(options, std::cout); break;
        case JobCommand::Show: RunShow(options, std::cout); break;
    }
    return finishOutput();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const JobOptionsResult parsed = ParseJobOptions(arguments);
    if (!parsed.options) {
        std::cerr << "tarnwick-job: " << parsed.error << "\n\n" << kJobUsage;
        return kFailed;
    }
    if (parsed.options->help) {
        std::cout << kJobUsage;
        return finishOutput();
    }
    try {
        return run(*parsed.options);
    } catch (const GfxExceptionBase& error) {
        std::cerr << "tarnwick-job: " << error.getErrorMessage() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-job: " << error.what() << "\n";
    }
    return kFailed;
}
