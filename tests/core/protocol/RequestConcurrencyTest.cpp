// Several threads sharing one request object: exchanges interleave whole, never
// overlap on the wire.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RequestFixtures.h"
#include "dav/GfxNode.h"

namespace twtest {
namespace {

// Checks that exchanges with the scripted server never overlap, whether two threads share one
// request object or use two objects. The server holds every reply back for kServerThinkTime, so
// exchanges that were not serialised would show up as more than one connection at once. A
// mostConnectionsAtOnce of 1 therefore proves the client serialised them. Replies are queued
// before any thread starts, one per exchange the test will make. The last test holds a CRequest2's
// management lock and shows that another object's call waits until unlock.
constexpr int kExchangesPerThread = 15;
// Long enough that two exchanges would overlap at the server if nothing serialised them.
constexpr std::chrono::milliseconds kServerThinkTime{5};

void enqueueSlowAnswers(ScriptedServer& server, int count) {
    for (int i = 0; i < count; ++i) server.enqueue(ScriptedReply{successReply().bytes, kServerThinkTime});
}

TEST_F(ScriptedRequestTest, TwoThreadsExchangeOneAtATime) {
    // Two threads × 15 calls each = 30 slow replies queued up front.
    enqueueSlowAnswers(server, 2 * kExchangesPerThread);
    auto work = [this](const std::string& table) {
        for (int i = 0; i < kExchangesPerThread; ++i) request.item_list(table, std::nullopt);
    };
    std::thread first(work, "t_header");
    std::thread second(work, "t_detail");
    first.join();
    second.join();
    // Exactly 30 requests arrived, so none was lost or merged by the serialisation.
    EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(2 * kExchangesPerThread));
    EXPECT_EQ(server.mostConnectionsAtOnce(), 1);
}

TEST_F(ScriptedRequestTest, SeparateRequestObjectsShareTheTableLock) {
    enqueueSlowAnswers(server, 2 * kExchangesPerThread);
    // A second object connected to the same server; seeing one connection at a time shows the lock
    // is shared across objects, not held per instance.
    CRequest other;
    other.connect("127.0.0.1", server.port());
    std::thread first([this] {
        for (int i = 0; i < kExchangesPerThread; ++i) request.item_count("t_header", std::nullopt);
    });
    std::thread second([&other] {
        for (int i = 0; i < kExchangesPerThread; ++i) other.lock();
    });
    first.join();
    second.join();
    EXPECT_EQ(server.mostConnectionsAtOnce(), 1);
}

TEST_F(ScriptedRequest2Test, TwoThreadsExchangeOneAtATime) {
    enqueueSlowAnswers(server, 2 * kExchangesPerThread);
    auto work = [this] {
        for (int i = 0; i < kExchangesPerThread; ++i) request.getPrinterList();
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(2 * kExchangesPerThread));
    EXPECT_EQ(server.mostConnectionsAtOnce(), 1);
}

TEST_F(ScriptedRequest2Test, HoldingTheManagementLockAllowsOwnOperationsAndKeepsOthersOut) {
    request.lock();
    // Re-entrant for its holder: this must not wait for itself.
    EXPECT_NE(request.getPrinterList(), nullptr);

    CRequest2 other;
    other.connect("127.0.0.1", server.port());
    std::atomic<bool> otherDone{false};
    std::thread waiting([&] {
        other.getStampLayoutList();
        otherDone = true;
    });
    // The 100 ms wait is twenty think times, so a count of 1 afterwards means only the holder's
    // request reached the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(otherDone);
    EXPECT_EQ(server.requestCount(), 1u);
    request.unlock();
    waiting.join();
    EXPECT_TRUE(otherDone);
    // The order shows the waiting object's call went out only after unlock.
    EXPECT_EQ(server.services(), (std::vector<std::string>{"getprinterlist", "getstamplayoutlist"}));
}

}  // namespace
}  // namespace twtest
