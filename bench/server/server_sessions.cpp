// What many sessions cost every request: signs in N times over loopback (the sessions
// stay open, as those of clients that never log out do), then times item_count. The
// session caps are raised in server.xml so that all N stay live: the worst case for
// whatever keeps the sessions.
//
//   server_sessions [--sessions N] [--requests M]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchData.h"
#include "BenchWire.h"
#include "Server.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"

namespace {

using Clock = std::chrono::steady_clock;

using tarnwickd::bench::exchange;
using tarnwickd::bench::request;
using tarnwickd::bench::signIn;

// Milliseconds per item_count, median of `requests`.
double itemCountMs(unsigned short port, const std::string& session, int requests) {
    auto count = request("item_count", session);
    GfxNode* board = count->getChild("wps/request")->spawn("param-list")->spawn("board");
    board->setAttr("name", "group");
    board->setAttr("filter", "DeleteFlag=0");
    std::vector<double> times;
    for (int i = 0; i < requests; ++i) {
        const auto start = Clock::now();
        auto answer = exchange(port, *count);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (answer->getChild("wps/answer")->getAttrOr("success") != "true") std::abort();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int sessions = 100'000;
    int requests = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sessions" && i + 1 < argc) sessions = std::atoi(argv[++i]);
        else if (argument == "--requests" && i + 1 < argc) requests = std::atoi(argv[++i]);
        else {
            std::puts("Usage: server_sessions [--sessions N] [--requests M]");
            return argument == "--help" ? 0 : 2;
        }
    }
    char folderTemplate[] = "/tmp/tarnwickd-bench-XXXXXX";
    const std::filesystem::path temp = mkdtemp(folderTemplate);
    tarnwickd::bench::makeBenchFolder(temp / "data");
    {
        const std::string configFile = (temp / "data" / "server.xml").string();
        GfxNodeEx config(GfxNode::kDocument);
        GfxSax2(config).parseFile(configFile);
        GfxNode* session = config.getChild("TarnwickServer/Session");
        session->setAttr("MaxPerUser", static_cast<long long>(sessions) + 10);
        session->setAttr("MaxTotal", static_cast<long long>(sessions) + 10);
        gfxWriteXmlFile(config, configFile);
    }
    {
        tarnwickd::Server server(tarnwickd::config::DataFolder{temp / "data"},
                                 tarnwickd::ServeOptions{std::string("127.0.0.1:0"), false});
        server.start();
        const std::string admin = signIn(server.port(), "admin", "admin");
        const double few = itemCountMs(server.port(), admin, requests);
        for (int i = 0; i < sessions; ++i) signIn(server.port(), i % 2 ? "admin" : "user1", i % 2 ? "admin" : "pass1");
        const double many = itemCountMs(server.port(), admin, requests);
        std::printf("item_count, median of %d: %.3f ms with 1 session, %.3f ms after %d more sign-ins\n", requests,
                    few, many, sessions);
        server.stop();
        server.wait();
    }
    std::filesystem::remove_all(temp);
    return 0;
}
