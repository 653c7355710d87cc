#pragma once
// printf-style formatting into a std::string of whatever length the result needs.

#include <cstdarg>
#include <string>

namespace jobcore_support {

std::string formatPrintfV(const char* format, va_list args);
std::string formatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace jobcore_support
