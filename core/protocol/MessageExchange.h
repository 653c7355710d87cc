#pragma once
// One exchange on a fresh connection: connect, send the request (with a file as
// attachment when one is named), receive the answer, close.

#include <memory>
#include <string>

#include "dav/GfxNode.h"

namespace jobcore_protocol {

// Throws the GfxException of the DAV layer when connecting, sending or receiving
// fails; the connection is closed either way.
std::unique_ptr<GfxNodeEx> exchangeMessage(const std::string& host, int port, const GfxNode& request,
                                           const std::string* attachmentPath = nullptr);

}  // namespace jobcore_protocol
