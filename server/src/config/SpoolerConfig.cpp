/*
 * Turns the <Spooler> element of server.xml into a SpoolerConfig, and writes that element for
 * init. readSpoolerConfig reads the element's own numbers and flags through boundedNumber and
 * flag, then walks its children, handing each Printer to readDevice and collecting each absolute
 * DrawingFolder. Every bad value ends in fail, which throws code 10000 naming the file.
 * deviceFromPortName builds a DeviceConfig from a t_printer.PortName string instead of the file,
 * and addSpoolerElement writes the default settings plus, with demo, two printers.
 */
#include "config/SpoolerConfig.h"

#include <charconv>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"

namespace tarnwickd::config {

namespace {

// Marked noreturn so callers such as flag need no return after it; the message starts with the
// path, e.g. "/etc/server.xml: <Printer> without Name".
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
    GFX_THROW(10000, file.string() + ": " + problem);
}

// A whole number from lowest to highest, or the fallback when the attribute is absent.
long long boundedNumber(const GfxNode& element, std::string_view attribute, long long fallback, long long lowest,
                        long long highest, const std::filesystem::path& file) {
    const std::string* text = element.getAttr(attribute);
    // An absent attribute and an empty one both give the fallback, so Threads="" keeps the
    // default.
    if (!text || text->empty()) return fallback;
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars must consume the whole text: "12x" stops at the x, so end differs and the load
    // fails, and " 5" or "+5" fail because from_chars takes no leading space or plus; "5000" for
    // Window parses but fails the highest of 1000.
    if (error != std::errc() || end != text->data() + text->size() || value < lowest || value > highest) {
        fail(file, "<" + element.getName() + "> " + std::string(attribute) + "=\"" + *text + "\" must be a number from " +
                       std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return value;
}

bool flag(const GfxNode& element, std::string_view attribute, bool fallback, const std::filesystem::path& file) {
    const std::string value = element.getAttrOr(attribute);
    if (value.empty()) return fallback;
    // The match is case-sensitive and takes only these six spellings; "True" or "on" is a load
    // error, not a silent fallback.
    if (value == "1" || value == "true" || value == "yes") return true;
    if (value == "0" || value == "false" || value == "no") return false;
    fail(file, "<" + element.getName() + "> " + std::string(attribute) + "=\"" + value + "\" is not 1 or 0");
}

DeviceConfig readDevice(const GfxNode& element, const std::filesystem::path& file) {
    DeviceConfig device;
    device.printer = element.getAttrOr("Name");
    if (device.printer.empty()) fail(file, "<Printer> without Name");
    // A missing Backend reads as empty and fails in the final else, so every Printer must name
    // folder or cups.
    const std::string backend = element.getAttrOr("Backend");
    if (backend == "folder") {
        device.backend = DeviceConfig::Backend::Folder;
        device.folder = element.getAttrOr("Folder");
        // A relative Folder such as "spool/a" is refused as well as an empty one.
        if (device.folder.empty() || device.folder.is_relative()) {
            fail(file, "<Printer Name=\"" + device.printer + "\"> needs an absolute Folder");
        }
        device.archive = flag(element, "Archive", false, file);
        device.sync = flag(element, "Sync", false, file);
    } else if (backend == "cups") {
        device.backend = DeviceConfig::Backend::Cups;
        // Without Queue the CUPS queue is the printer's Name.
        device.queue = element.getAttrOr("Queue", device.printer);
        device.server = element.getAttrOr("Server");
    } else {
        fail(file, "<Printer Name=\"" + device.printer + "\"> Backend=\"" + backend + "\" is not folder or cups");
    }
    // Window is read for both backends; 0, the default, leaves the count to the backend.
    device.window = static_cast<int>(boundedNumber(element, "Window", 0, 0, 1000, file));
    for (int i = 0; i < element.getChildSize(); ++i) {
        const GfxNode* child = element.getChild(i);
        // Only Finishing elements count; text and other children are skipped.
        if (child->getType() != GfxNode::kElement || child->getName() != "Finishing") continue;
        const std::string id = child->getAttrOr("Id");
        if (id.empty()) fail(file, "<Finishing> of printer \"" + device.printer + "\" without Id");
        // A repeated Id overwrites the earlier entry, so the last Finishing with that Id wins.
        device.finishingOptions[id] = child->getAttrOr("Options");
    }
    return device;
}

}  // namespace

// Linear, case-sensitive search by name; readSpoolerConfig also calls it while the list is still
// being filled to catch duplicates.
const DeviceConfig* SpoolerConfig::findDevice(std::string_view printer) const {
    for (const auto& device : devices) {
        if (device.printer == printer) return &device;
    }
    return nullptr;
}

SpoolerConfig readSpoolerConfig(const GfxNode* element, const std::filesystem::path& file) {
    SpoolerConfig config;
    // No <Spooler> element gives the struct's defaults: enabled, 2 threads, a 10 s rescan and a 1
    // s device poll.
    if (!element) return config;
    config.enabled = flag(*element, "Enabled", true, file);
    // The struct's current value is the fallback, so an absent Threads keeps 2, while 0 or 65
    // fails the range 1 to 64.
    config.threads = static_cast<int>(boundedNumber(*element, "Threads", config.threads, 1, 64, file));
    config.rescan = std::chrono::seconds(boundedNumber(*element, "RescanSeconds", config.rescan.count(), 1, 3600, file));
    // Devices are never asked more often than once a second.
    config.devicePoll =
        std::chrono::seconds(boundedNumber(*element, "DevicePollSeconds", config.devicePoll.count(), 1, 3600, file));
    for (int i = 0; i < element->getChildSize(); ++i) {
        const GfxNode* child = element->getChild(i);
        if (child->getType() != GfxNode::kElement) continue;
        if (child->getName() == "Printer") {
            DeviceConfig device = readDevice(*child, file);
            // Checked before push_back, so the second Printer of a name fails the whole load;
            // "plotter-a" and "PLOTTER-A" count as different.
            if (config.findDevice(device.printer)) fail(file, "printer \"" + device.printer + "\" named twice in <Spooler>");
            config.devices.push_back(std::move(device));
        } else if (child->getName() == "DrawingFolder") {
            const std::filesystem::path path = child->getAttrOr("Path");
            if (path.empty() || path.is_relative()) fail(file, "<DrawingFolder> needs an absolute Path");
            config.drawingFolders.push_back(path);
        }
    }
    return config;
}

std::optional<DeviceConfig> deviceFromPortName(std::string_view printer, std::string_view portName) {
    DeviceConfig device;
    device.printer = std::string(printer);
    // size() > 7 refuses a bare "folder:"; "folder:/srv/out" gives the folder /srv/out, while
    // "folder:out" is relative and gives nullopt.
    if (portName.starts_with("folder:") && portName.size() > 7) {
        device.backend = DeviceConfig::Backend::Folder;
        device.folder = std::string(portName.substr(7));
        if (device.folder.is_relative()) return std::nullopt;
        return device;
    }
    if (portName.starts_with("cups:") && portName.size() > 5) {
        device.backend = DeviceConfig::Backend::Cups;
        // The rest after "cups:" is the queue as it stands; server stays empty, so the system's
        // default scheduler is used.
        device.queue = std::string(portName.substr(5));
        return device;
    }
    // Any other prefix gives nullopt: the port name then names no device.
    return std::nullopt;
}

std::filesystem::path demoHotFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / "printers" / "PLOTTER-A";
}

// Writes the same four numbers as the struct's defaults, so the written file states them
// explicitly.
void addSpoolerElement(GfxNode& root, const std::filesystem::path& dataFolder, bool demo) {
    GfxNode* spooler = root.spawn("Spooler");
    spooler->setAttr("Enabled", "1");
    spooler->setAttr("Threads", 2);
    spooler->setAttr("RescanSeconds", 10);
    spooler->setAttr("DevicePollSeconds", 1);
    if (!demo) return;
    GfxNode* folder = spooler->spawn("Printer");
    folder->setAttr("Name", "PLOTTER-A");
    folder->setAttr("Backend", "folder");
    // readDevice accepts only an absolute Folder, so this entry loads back only when dataFolder is
    // absolute.
    folder->setAttr("Folder", demoHotFolder(dataFolder).string());
    folder->setAttr("Archive", "0");
    GfxNode* cups = spooler->spawn("Printer");
    cups->setAttr("Name", "PLOTTER-B");
    cups->setAttr("Backend", "cups");
    cups->setAttr("Queue", "PLOTTER-B");
    // An empty Server leaves CUPS on the system's default scheduler.
    cups->setAttr("Server", "");
}

}  // namespace tarnwickd::config
