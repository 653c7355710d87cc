#pragma once
// A level-triggered event that threads can set and that poll(2) can wait on
// together with other descriptors (an eventfd). Used to tell waiting threads
// to stop and event loops that there is work.

#include "twplatform/UniqueFd.h"

namespace twplatform {

class WakeEvent {
public:
    WakeEvent();  // throws std::system_error when the kernel refuses
    void set() noexcept;
    bool isSet() const noexcept;
    void clear() noexcept;
    int fd() const noexcept { return fd_.get(); }  // readable while set

private:
    UniqueFd fd_;
};

}  // namespace twplatform
