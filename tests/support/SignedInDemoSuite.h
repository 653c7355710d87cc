#pragma once
// A test suite with a demo server of its own (its tests may add master data to it) and
// an administrator's session shared by the suite's tests. Header-only, like
// DemoSession.h: the suites that use it link jobcore.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"
#include "support/DemoSession.h"

namespace tarnwick_test {

class SignedInDemoSuite : public ::testing::Test {
protected:
    // Suites that add data call this first and stop when s_request is null.
    static void SetUpTestSuite() {
        useTemporaryClientHome();
        s_server = std::make_unique<DemoServer>();
        s_request = signedInRequest(s_server->port());
        ASSERT_NE(s_request, nullptr);
    }
    static void TearDownTestSuite() {
        if (s_request) (void)s_request->logout();
        s_request.reset();
        s_server.reset();
    }

    // One new row of a board through the record service; the answer, null when refused.
    static std::unique_ptr<GfxNodeEx> AddRecord(const std::string& boardName,
                                                const std::vector<std::pair<std::string, std::string>>& fields) {
        auto board = std::make_unique<GfxNode>(GfxNode::kElement, "board");
        board->setAttr("name", boardName);
        GfxNode* object = board->spawn("object");
        object->setAttr("id", "");
        for (const auto& [column, value] : fields) object->spawn("field", value)->setAttr("name", column);
        return s_request->item_add(std::move(board));
    }

    static inline std::unique_ptr<DemoServer> s_server;
    static inline std::unique_ptr<CRequest> s_request;
};

}  // namespace tarnwick_test
