#include "protocol/SystemLogSetup.h"

#include <algorithm>
#include <mutex>

#include "dav/GfxException.h"
#include "jobcore/CConfigXml.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"

namespace jobcore_protocol {

namespace {

constexpr long kDefaultThreshold = EL_DEBUG;
const char* const kModuleName = "jobcore.dll";

// Two threads connecting at once must not both set the log up.
std::mutex g_setUpMutex;

EnumErrorLevel thresholdOf(const CConfigXml& config) {
    const auto level = config.getVal("kelvane/Log", "Level");
    const long value = level ? parseLeadingInteger(*level) : kDefaultThreshold;
    return static_cast<EnumErrorLevel>(std::clamp<long>(value, EL_FATAL, EL_OK));
}

CConfigXml readConfiguration() {
    CConfigXml config;
    if (config.read() == 0) GFX_THROW(0, "クライアント環境ファイル(TarnwickClient.xml)が正しくありません。");
    return config;
}

}  // namespace

void setUpSystemLogOnFirstConnect(std::string_view connectLine) {
    const std::lock_guard guard(g_setUpMutex);
    if (g_PlotSysLog.IsInitialized()) return;
    g_PlotSysLog.Initialize(SS_COMMON, kModuleName, thresholdOf(readConfiguration()));
    DIZIZ_SYSLOG(EL_INFO) << connectLine;
}

bool addSystemLogUseWhenSetUp(EnumSubSystem subsystem) {
    const std::lock_guard guard(g_setUpMutex);
    if (!g_PlotSysLog.IsInitialized()) return false;
    g_PlotSysLog.Initialize(subsystem, kModuleName, thresholdOf(readConfiguration()));
    return true;
}

void closeSystemLog() noexcept {
    try {
        g_PlotSysLog.Terminate();
    } catch (...) {
        // Closing runs while an operation may already be leaving by an exception;
        // a log that cannot be closed must not replace that failure.
    }
}

}  // namespace jobcore_protocol
