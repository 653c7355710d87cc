/*
 * Reads the current local time and formats it with strftime.
 */
#include "support/LocalClock.h"

namespace jobcore_support {

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string formatLocalTimeNow(const char* strftimeFormat) {
    const std::tm local = localTimeNow();
    std::string text(64, '\0');
    // strftime returns 0 when the result does not fit in 64 bytes, which leaves an empty string.
    const std::size_t length = std::strftime(text.data(), text.size(), strftimeFormat, &local);
    text.resize(length);
    return text;
}

}  // namespace jobcore_support
