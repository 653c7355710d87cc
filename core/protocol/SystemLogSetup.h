#pragma once
// The system log as the protocol objects look after it: set up on the first
// connection of the process, closed by a logout.

#include <string_view>

#include "jobcore/DIzizSystemLogLevels.h"

namespace jobcore_protocol {

// While the system log is not set up: reads TarnwickClient.xml, sets the log up with
// the threshold of kelvane/Log@Level (4 when absent) and writes at level 3 that
// `operation` ("CRequest::connect()") connects to host and port, naming this
// library and its version. An unusable configuration file throws GfxException code 0.
void setUpSystemLogOnFirstConnect(std::string_view operation, std::string_view host, int port);

// When the system log is set up already: reads TarnwickClient.xml and adds one use of
// the log (uses are counted) for subsystem. True when a use was added. An unusable
// configuration file throws GfxException code 0.
bool addSystemLogUseWhenSetUp(EnumSubSystem subsystem);

// Closes one use of the system log (uses are counted).
void closeSystemLog() noexcept;

}  // namespace jobcore_protocol
