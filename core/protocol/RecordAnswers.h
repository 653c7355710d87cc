#pragma once
// Reading the rows of list, get and count answers.

#include <optional>
#include <string>
#include <vector>

#include "dav/GfxNode.h"

namespace jobcore_protocol {

// The "record" elements under wps/answer, in order.
std::vector<GfxNode*> recordRows(const GfxNode& answer);
// The first of them, or null.
GfxNode* firstRecordRow(const GfxNode& answer);
// A row's ObjectID read as a number (0 when missing).
long rowObjectId(const GfxNode& row);
// The count an item_count answer carries as the text of wps/answer (0 when unreadable).
long recordCount(const GfxNode& answer);

}  // namespace jobcore_protocol
