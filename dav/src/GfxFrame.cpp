/*
 * Frames messages as a fixed header followed by the XML bytes. The header holds the magic, the XML
 * length and the attachment length. serializeMessage and parseMessage turn a node tree into those
 * XML bytes and back again.
 */
#include "dav/GfxFrame.h"

#include <cstring>

#include "dav/GfxException.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"

namespace dav {

std::array<char, kFrameHeaderSize> encodeFrameHeader(const FrameHeader& header) {
    std::array<char, kFrameHeaderSize> bytes{};
    std::memcpy(bytes.data(), kFrameMagic.data(), kFrameMagic.size());
    for (int i = 0; i < 4; ++i) {
        // Big-endian in bytes 4 to 7: an xmlLength of 0x0102 becomes 00 00 01 02.
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((header.xmlLength >> (8 * (3 - i))) & 0xFF);
    }
    for (int i = 0; i < 8; ++i) {
        bytes[8 + static_cast<std::size_t>(i)] = static_cast<char>((header.attachmentLength >> (8 * (7 - i))) & 0xFF);
    }
    return bytes;
}

// Reads bytes 0 to 15, so the caller must supply at least 16. Only the XML length is bounded: a
// frame whose xmlLength exceeds kMaxFrameXmlLength is refused in the same way as a wrong magic.
std::optional<FrameHeader> decodeFrameHeader(const char* bytes) {
    if (std::memcmp(bytes, kFrameMagic.data(), kFrameMagic.size()) != 0) return std::nullopt;
    FrameHeader header;
    for (std::size_t i = 4; i < 8; ++i) header.xmlLength = (header.xmlLength << 8) | static_cast<unsigned char>(bytes[i]);
    for (std::size_t i = 8; i < 16; ++i) {
        header.attachmentLength = (header.attachmentLength << 8) | static_cast<unsigned char>(bytes[i]);
    }
    if (header.xmlLength > kMaxFrameXmlLength) return std::nullopt;
    return header;
}

std::string serializeMessage(const GfxNode& document) { return gfxDocumentBytes(document, false); }

std::unique_ptr<GfxNodeEx> parseMessage(std::string_view xmlBytes) {
    auto document = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
    GfxSax2(*document).parse(xmlBytes.data(), xmlBytes.size());
    return document;
}

}  // namespace dav
