#pragma once
// The <Spooler> element of server.xml: whether tarnwickd prints, how often it looks
// at the database and the devices, and the output device of each printer.
//
//   <Spooler Enabled="1" Threads="2" RescanSeconds="10" DevicePollSeconds="1">
//     <DrawingFolder Path="/srv/drawings"/>           (more folders drawings may come from)
//     <Printer Name="PLOTTER-A" Backend="folder" Folder="/var/spool/plotter-a" Archive="0" Sync="0"/>
//     <Printer Name="PLOTTER-B" Backend="cups" Queue="plotter-b" Server="127.0.0.1:631">
//       <Finishing Id="101" Options="StapleLocation=UpperLeft"/>
//     </Printer>
//   </Spooler>
//
// Name is the printer's name (t_printer.PrinterID). A printer that server.xml does not
// name may carry its device in t_printer.PortName ("folder:/path" or "cups:queue").

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GfxNode;

namespace tarnwickd::config {

struct DeviceConfig {
    enum class Backend { Folder, Cups };

    std::string printer;  // t_printer.PrinterID
    Backend backend = Backend::Folder;
    // folder: the hot folder; archive: a placed drawing counts as printed at once;
    // sync: flush each file to the disk before it is renamed into place.
    std::filesystem::path folder;
    bool archive = false;
    bool sync = false;
    // cups: the queue and the scheduler ("host:port", or empty for the system's default).
    std::string queue;
    std::string server;
    // Hand-offs a printer may have at its device at once; 0: the backend's default.
    int window = 0;
    // Finishing id (AfterProcID) -> CUPS options ("name=value name=value") for it.
    std::map<std::string, std::string, std::less<>> finishingOptions;
};

struct SpoolerConfig {
    bool enabled = true;
    int threads = 2;
    std::chrono::seconds rescan{10};
    std::chrono::seconds devicePoll{1};
    std::vector<std::filesystem::path> drawingFolders;
    std::vector<DeviceConfig> devices;

    const DeviceConfig* findDevice(std::string_view printer) const;
};

// Reads the element (null: the defaults); throws GfxException (10000) naming the file.
SpoolerConfig readSpoolerConfig(const GfxNode* element, const std::filesystem::path& file);

// A device written in t_printer.PortName: "folder:PATH" or "cups:QUEUE"; nullopt otherwise.
std::optional<DeviceConfig> deviceFromPortName(std::string_view printer, std::string_view portName);

// The <Spooler> element `init` writes: with the demo, PLOTTER-A prints into
// DIR/printers/PLOTTER-A and PLOTTER-B to the CUPS queue PLOTTER-B.
void addSpoolerElement(GfxNode& root, const std::filesystem::path& dataFolder, bool demo);

// The hot folder `init --demo` creates for PLOTTER-A.
std::filesystem::path demoHotFolder(const std::filesystem::path& dataFolder);

}  // namespace tarnwickd::config
