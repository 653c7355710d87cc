#pragma once
// Which device a printer prints on: server.xml's <Spooler><Printer Name=...> first,
// else the printer's PortName ("folder:/path", "cups:queue"); and the backend that
// drives it.

#include <memory>
#include <optional>

#include "config/SpoolerConfig.h"
#include "spooler/Backend.h"
#include "spooler/QueueScan.h"

namespace tarnwickd::spooler {

std::optional<config::DeviceConfig> deviceFor(const config::SpoolerConfig& config, const PrinterRecord& printer);

std::unique_ptr<Backend> makeBackend(const config::DeviceConfig& device);

}  // namespace tarnwickd::spooler
