#pragma once
// Severities and subsystems of the shared system log.

#include "jobcore/Export.h"

enum EnumErrorLevel { EL_FATAL = 0, EL_ERROR = 1, EL_WARNING = 2, EL_INFO = 3, EL_DEBUG = 4, EL_OK = 5 };
enum EnumSubSystem { SS_COMMON = 1, SS_PLOT = 2, SS_OPERATION = 3 };

// "[FATAL]" ... "[OK]"; empty for a value outside the enumeration.
JOBCORE_EXPORT const char* SystemLogLevelName(EnumErrorLevel level) noexcept;
// "共通機能", "出図管理", "運用管理"; empty for any other value.
JOBCORE_EXPORT const char* SystemLogSubSystemName(EnumSubSystem subsystem) noexcept;
