// libFuzzer target: any bytes given to the XML reader either read or raise GfxException;
// whatever reads is written back and must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GfxNode document(GfxNode::kDocument);
    try {
        GfxSax2(document).parse(reinterpret_cast<const char*>(data), size);
    } catch (const GfxException&) {
        return 0;
    }
    std::string bytes;
    try {
        bytes = gfxDocumentBytes(document, true);
    } catch (const GfxException&) {
        return 0;  // a name Shift_JIS cannot hold: refused, not written wrongly
    }
    GfxNode again(GfxNode::kDocument);
    try {
        GfxSax2(again).parse(bytes.data(), bytes.size());
    } catch (const GfxException&) {
        std::abort();  // what the writer wrote must read back
    }
    return 0;
}
