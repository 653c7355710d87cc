#pragma once
// The two process-wide locks of the server protocol: one serialises every exchange
// of CRequest objects, the other every exchange of CRequest2 objects.
//
// Both are re-entrant for the thread that holds them. CRequest2::lock() hands the
// management lock to a caller that wants several operations in a row; those
// operations take it again on the same thread, and a plain lock would deadlock the
// caller against itself. Re-entry by the owner cannot interleave anything, since no
// other thread gets in while the owner holds it.

#include "dav/GfxUtil.h"

namespace jobcore_protocol {

GfxCriticalSeed& tableLock();
GfxCriticalSeed& managementLock();

}  // namespace jobcore_protocol
