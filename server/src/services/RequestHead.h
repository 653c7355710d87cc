#pragma once
// The provider, service and session-id of a request, read from the first bytes of its
// XML without parsing the rest: enough to decide whether a large request may be read at
// all. The clients write the request element first thing after <wps>; a start that
// does not look like that yields an empty head. Only ever used to refuse early: what is
// admitted is parsed and checked in full afterwards.

#include <string>
#include <string_view>

namespace tarnwickd::services {

struct RequestHead {
    std::string provider;
    std::string service;
    std::string sessionId;
};

RequestHead readRequestHead(std::string_view xmlStart);

}  // namespace tarnwickd::services
