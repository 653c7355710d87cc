#pragma once
// Parameter elements of CRequest2 requests.

#include <memory>
#include <string>

#include "dav/GfxNode.h"

namespace jobcore_protocol {

// A free-standing element that can travel in a request.
std::unique_ptr<GfxNode> newParameter(std::string name);

}  // namespace jobcore_protocol
