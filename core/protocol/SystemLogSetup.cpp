#include "protocol/SystemLogSetup.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "dav/GfxException.h"
#include "jobcore/CConfigXml.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "support/ModuleIdentity.h"

namespace jobcore_protocol {

namespace {

constexpr long kDefaultThreshold = EL_DEBUG;

// Two threads connecting at once must not both set the log up.
std::mutex g_setUpMutex;

EnumErrorLevel thresholdOf(const CConfigXml& config) {
    const auto level = config.getVal("kelvane/Log", "Level");
    const long value = level ? parseLeadingInteger(*level) : kDefaultThreshold;
    return static_cast<EnumErrorLevel>(std::clamp<long>(value, EL_FATAL, EL_OK));
}

// One more use of the log under this library's name (the log keeps a copy of it).
void InitializeLog(EnumSubSystem subsystem, const CConfigXml& config) {
    const std::string moduleName(jobcore_support::kModuleName);
    const char* const module = moduleName.c_str();
    g_PlotSysLog.Initialize(subsystem, module, thresholdOf(config));
}

CConfigXml readConfiguration() {
    CConfigXml config;
    if (config.read() == 0) GFX_THROW(0, "クライアント環境ファイル(TarnwickClient.xml)が正しくありません。");
    return config;
}

}  // namespace

void setUpSystemLogOnFirstConnect(std::string_view operation, std::string_view host, int port) {
    const std::lock_guard guard(g_setUpMutex);
    if (g_PlotSysLog.IsInitialized()) return;
    InitializeLog(SS_COMMON, readConfiguration());
    DIZIZ_SYSLOG(EL_INFO) << operation << " :接続先 " << host << ":" << port << " (" << jobcore_support::kModuleName
                          << " " << jobcore_support::BuildVersion() << ")";
}

bool addSystemLogUseWhenSetUp(EnumSubSystem subsystem) {
    const std::lock_guard guard(g_setUpMutex);
    if (!g_PlotSysLog.IsInitialized()) return false;
    InitializeLog(subsystem, readConfiguration());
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
