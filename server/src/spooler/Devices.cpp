/*
 * Picks the device a printer prints on, from the configured devices by printer name first and
 * otherwise from its port name, and builds its backend: CupsBackend for a CUPS device,
 * FolderBackend for any other.
 */
#include "spooler/Devices.h"

#include "spooler/CupsBackend.h"
#include "spooler/FolderBackend.h"

namespace tarnwickd::spooler {

std::optional<config::DeviceConfig> deviceFor(const config::SpoolerConfig& config, const PrinterRecord& printer) {
    if (const config::DeviceConfig* device = config.findDevice(printer.name)) return *device;
    return config::deviceFromPortName(printer.name, printer.portName);
}

std::unique_ptr<Backend> makeBackend(const config::DeviceConfig& device) {
    if (device.backend == config::DeviceConfig::Backend::Cups) return std::make_unique<CupsBackend>(device);
    return std::make_unique<FolderBackend>(device);
}

}  // namespace tarnwickd::spooler
