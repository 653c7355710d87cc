#pragma once
// One exchange as the services see it: the request's XML bytes and, for uploads,
// the file that holds the attachment; the answer's XML bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

// Whether the rest of a request may be read, judged from its start: asked for requests
// larger than a request before sign-in may be, or that carry a file, before any more of
// them is read or stored. Refused requests are read to their end and thrown away, then
// answered with `refusal`.
struct Admission {
    bool admitted = true;
    std::string refusal;  // the answer's XML bytes when not admitted
};
using AdmissionCheck = std::function<Admission(std::string_view xmlStart, const std::string& peer)>;

// Lines for the server's log about connections (refusals, accept trouble).
using NoteWriter = std::function<void(const std::string&)>;

struct ExchangeHandlers {
    MessageHandler answer;
    AdmissionCheck admit;
    NoteWriter note;
};

}  // namespace tarnwickd::wire
