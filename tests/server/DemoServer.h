#pragma once
// A demo data folder in a temporary folder, and a server running on it in this
// process on a free port of 127.0.0.1.

#include <memory>

#include "Server.h"
#include "TempFolder.h"
#include "setup/DataFolderSetup.h"

namespace tarnwickd::testing {

class DemoDataFolder {
public:
    DemoDataFolder() : m_root(m_temp.path() / "data") {
        setup::InitOptions options;
        options.demo = true;
        setup::initializeDataFolder(m_root, options);
    }
    const std::filesystem::path& root() const { return m_root; }
    config::DataFolder folder() const { return config::DataFolder{m_root}; }

private:
    TempFolder m_temp;
    std::filesystem::path m_root;
};

class RunningServer {
public:
    explicit RunningServer(const DemoDataFolder& data, bool spooler = true)
        : m_server(data.folder(), ServeOptions{std::string("127.0.0.1:0"), false, spooler}) {
        m_server.start();
    }
    ~RunningServer() {
        m_server.stop();
        m_server.wait();
    }
    unsigned short port() const { return m_server.port(); }

private:
    Server m_server;
};

}  // namespace tarnwickd::testing
