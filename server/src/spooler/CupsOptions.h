#pragma once
// A ticket as CUPS job options: copies; media from the output size; fit-to-page or
// scaling from the size options; orientation-requested from the rotation (4 turned
// left, 5 turned right); finishings for staple (4), punch (5) and fold (10), sides for
// two-sided; each finishing id as "tarnwick-<group>=<id>", or as the options that
// server.xml gives for that id on this printer; the stamp as "tarnwick-stamp".

#include <string>
#include <utility>
#include <vector>

#include "config/SpoolerConfig.h"
#include "spooler/JobTicket.h"

namespace tarnwickd::spooler {

using CupsOptionList = std::vector<std::pair<std::string, std::string>>;

CupsOptionList cupsJobOptions(const JobTicket& ticket, const config::DeviceConfig& device);

}  // namespace tarnwickd::spooler
