/*
 * Maps log levels and subsystems to the labels that system log records carry; EmitRecord_ puts the
 * level label into each record.
 */
#include "jobcore/DIzizSystemLogLevels.h"

const char* SystemLogLevelName(EnumErrorLevel level) noexcept {
    switch (level) {
        case EL_FATAL: return "[FATAL]";
        case EL_ERROR: return "[ERROR]";
        case EL_WARNING: return "[WARNING]";
        case EL_INFO: return "[INFO]";
        case EL_DEBUG: return "[DEBUG]";
        case EL_OK: return "[OK]";
    }
    // A value outside the listed enumerators yields an empty string.
    return "";
}

const char* SystemLogSubSystemName(EnumSubSystem subsystem) noexcept {
    switch (subsystem) {
        case SS_COMMON: return "共通機能";
        case SS_PLOT: return "出図管理";
        case SS_OPERATION: return "運用管理";
    }
    return "";
}
