#pragma once
// A reference server for one test: `tarnwickd init DIR --demo` in a temporary folder,
// then `tarnwickd serve DIR` on a free port of 127.0.0.1, stopped (SIGTERM, then
// SIGKILL after a grace period) when the object goes.

#include <filesystem>
#include <optional>

#include "twplatform/Process.h"

namespace plottest {

class DemoTarnwickd {
public:
    // withPrinterModels false: the server knows no printer model (empty printer list).
    explicit DemoTarnwickd(bool withPrinterModels = true);
    ~DemoTarnwickd();
    DemoTarnwickd(const DemoTarnwickd&) = delete;
    DemoTarnwickd& operator=(const DemoTarnwickd&) = delete;

    int port() const { return m_port; }

private:
    void Start_(bool withPrinterModels);
    void Stop_() noexcept;

    std::filesystem::path m_folder;
    int m_port = 0;
    std::optional<twplatform::Process> m_server;
};

}  // namespace plottest
