// The wire fuzz target's seeds, replayed through the same harness: every frame gets
// an answer the clients can read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "WireHarness.h"
#include "dav/GfxFrame.h"

namespace {

TEST(WireSeeds, EveryFrameIsAnsweredReadably) {
    fuzz::WireHarness harness;
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARNWICK_WIRE_SEEDS)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string frame((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string answer = harness.exchange(frame);
        ASSERT_FALSE(answer.empty());
        const auto document = dav::parseMessage(answer);
        EXPECT_NE(document->getChild("wps/answer"), nullptr);
        ++frames;
    }
    EXPECT_GT(frames, 0);
}

}  // namespace
