#pragma once
// One exchange as the services see it: the request's XML bytes and, for uploads,
// the file that holds the attachment; the answer's XML bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wire/SpoolFile.h"

namespace tarnwickd::wire {

struct IncomingMessage {
    std::string xml;                        // CP932 document bytes
    std::unique_ptr<SpoolFile> attachment;  // null when the frame carried none
    std::uint64_t attachmentLength = 0;
    std::string peer;                       // address:port of the client
};

// Turns a request into the answer's XML bytes. Must not throw.
using MessageHandler = std::function<std::string(IncomingMessage&)>;

}  // namespace tarnwickd::wire
