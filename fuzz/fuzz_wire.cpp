// libFuzzer target: any bytes as a frame for tarnwickd's exchange handler (see
// WireHarness.h). Whatever the frame, the handler answers with a document the clients
// can read, or the frame is dropped as the listener would drop it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "WireHarness.h"
#include "dav/GfxException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::WireHarness harness;
    const std::string answer = harness.exchange(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer.empty()) return 0;
    try {
        const auto document = dav::parseMessage(answer);
        if (document->getChild("wps/answer") == nullptr) std::abort();
    } catch (const GfxException&) {
        std::abort();  // an answer no client could read
    }
    return 0;
}
