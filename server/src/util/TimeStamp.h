#pragma once
// The server's local time, formatted with strftime (for names of folders it makes).

#include <string>

namespace tarnwickd::util {

std::string localTimeText(const char* format);

}  // namespace tarnwickd::util
