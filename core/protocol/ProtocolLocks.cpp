#include "protocol/ProtocolLocks.h"

namespace jobcore_protocol {

namespace {
// Created when jobcore loads, like the critical sections they stand for.
GfxCriticalSeed g_tableLock;
GfxCriticalSeed g_managementLock;
}  // namespace

GfxCriticalSeed& tableLock() { return g_tableLock; }
GfxCriticalSeed& managementLock() { return g_managementLock; }

}  // namespace jobcore_protocol
