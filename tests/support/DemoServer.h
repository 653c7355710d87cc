#pragma once
// The reference server for tests: `tarnwickd init DIR --demo` in a temporary folder,
// then `tarnwickd serve DIR` on a free port of 127.0.0.1, stopped (SIGTERM, then
// SIGKILL after a grace period) and removed when the object goes. Its spooler is off
// (registered jobs stay 待機中) unless a test asks for printing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "twplatform/Process.h"

namespace tarnwick_test {

class DemoServer {
public:
    // adjust, when given, may change the data folder (server.xml, the database)
    // between init and serve. Throws std::runtime_error when the server cannot start.
    explicit DemoServer(const std::function<void(const std::filesystem::path& dataFolder)>& adjust = {});
    // The same with more options for `init` (for example {"--mode", "quillon"}).
    DemoServer(std::vector<std::string> initOptions,
               const std::function<void(const std::filesystem::path& dataFolder)>& adjust = {});
    // A server that prints: its spooler takes registered jobs to the demo's printers
    // (PLOTTER-A's hot folder is DATA/printers/PLOTTER-A).
    enum class Spooler { Off, On };
    explicit DemoServer(Spooler spooler, const std::function<void(const std::filesystem::path& dataFolder)>& adjust = {});
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // One demo server shared by every test of the program: starting one costs more
    // than most tests. Tests that change data should start their own.
    static DemoServer& shared();

    int port() const { return m_port; }
    const std::filesystem::path& dataFolder() const { return m_data; }

private:
    void Start_(const std::vector<std::string>& initOptions,
                const std::function<void(const std::filesystem::path&)>& adjust);
    void Stop_() noexcept;

    std::filesystem::path m_folder;
    std::filesystem::path m_data;
    int m_port = 0;
    Spooler m_spooler = Spooler::Off;
    std::optional<twplatform::Process> m_server;
};

}  // namespace tarnwick_test
