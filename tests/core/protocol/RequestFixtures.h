#pragma once
// Fixtures that pair a request object with a scripted server.

#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "ScriptedServer.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"

namespace twtest {

class ScriptedRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        useProtocolTestHome();
        request.connect("127.0.0.1", server.port());
    }

    // The only request the server received.
    const GfxNode& onlyRequest() const {
        EXPECT_EQ(server.requestCount(), 1u);
        return *server.request(0).request();
    }

    ScriptedServer server;
    MessageBoxRecorder boxes;
    CRequest request;
};

// A session pointed at a loopback port that nobody listens on, in or out of GUI
// mode, with the message boxes it shows recorded.
struct ClosedPortSession {
    ClosedPortSession(int port, bool gui) {
        useProtocolTestHome();
        request.connect("127.0.0.1", port);
        request.putGUImode(gui);
    }

    MessageBoxRecorder boxes;
    CRequest request;
};

class ScriptedRequest2Test : public ::testing::Test {
protected:
    void SetUp() override {
        useProtocolTestHome();
        request.connect("127.0.0.1", server.port());
    }

    ScriptedServer server;
    MessageBoxRecorder boxes;
    CRequest2 request;
};

}  // namespace twtest
