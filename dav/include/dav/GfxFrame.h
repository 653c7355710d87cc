#pragma once
// The frame of the wire, for both ends: see GfxSock.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dav/GfxNode.h"

namespace dav {

inline constexpr std::string_view kFrameMagic = "TWK1";
inline constexpr std::size_t kFrameHeaderSize = 16;
inline constexpr std::uint32_t kMaxFrameXmlLength = 64u * 1024u * 1024u;

struct FrameHeader {
    std::uint32_t xmlLength = 0;
    std::uint64_t attachmentLength = 0;
};

std::array<char, kFrameHeaderSize> encodeFrameHeader(const FrameHeader& header);
// nullopt when the bytes do not start with the magic or the XML part is over the limit.
std::optional<FrameHeader> decodeFrameHeader(const char* bytes);

// The XML part of a message: the document's CP932 bytes.
std::string serializeMessage(const GfxNode& document);
// Parses the XML part of a message; throws GfxException when it is not a document.
std::unique_ptr<GfxNodeEx> parseMessage(std::string_view xmlBytes);

}  // namespace dav
