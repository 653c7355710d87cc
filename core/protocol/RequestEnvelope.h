#pragma once
// The request document every exchange sends:
//
//   <?xml version="1.0" encoding="Shift_JIS"?>
//   <wps><request provider="BBS" service="..." session-id="...">...</request></wps>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dav/GfxNode.h"

namespace jobcore_protocol {

inline constexpr std::string_view kProviderTable = "BBS";
inline constexpr std::string_view kProviderManagement = "PMSSV";

// session-id is written only when a session id is given.
std::unique_ptr<GfxNodeEx> newRequestDocument(std::string_view provider, std::string_view service,
                                              const std::optional<std::string>& sessionId = std::nullopt);

// The "request" element of a document made by newRequestDocument.
GfxNode& requestElement(GfxNode& document);

// Appends the "param-list" element that most table services carry (possibly empty).
GfxNode& addParamList(GfxNode& document);

}  // namespace jobcore_protocol
