/*
 * Wraps a nonblocking eventfd as a flag. set adds 1 to its counter, which makes it readable. isSet
 * polls with a zero timeout and never blocks. clear reads the counter, which resets it to zero, so
 * a flag set many times is cleared by one call.
 */
#include "twplatform/WakeEvent.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace twplatform {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "cannot create an event");
}

void WakeEvent::set() noexcept {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd_.get(), &one, sizeof one);
}

bool WakeEvent::isSet() const noexcept {
    pollfd entry{fd_.get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

void WakeEvent::clear() noexcept {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(fd_.get(), &count, sizeof count);
}

}  // namespace twplatform
