#pragma once
// Random names for sessions and upload folders.

#include <string>

namespace tarnwickd::util {

// hexDigits hexadecimal digits (up to 32, i.e. 128 bits) from the system's random source.
std::string randomHex(std::size_t hexDigits = 32);

}  // namespace tarnwickd::util
