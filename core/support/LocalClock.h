#pragma once
// The local date and time, as the logs write them.

#include <ctime>
#include <string>

namespace jobcore_support {

std::tm localTimeNow();
// strftime of the current local time.
std::string formatLocalTimeNow(const char* strftimeFormat);

}  // namespace jobcore_support
