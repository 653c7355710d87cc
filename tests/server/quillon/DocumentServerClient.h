#pragma once
// The demo tarnwickd in cooperation mode QUILLON, shared by the tests of this
// program, and what they read from its answers with the project's own clients.

#include <memory>
#include <string>
#include <vector>

#include "dav/GfxHex.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest2.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"

namespace quillon_test {

inline tarnwick_test::DemoServer& quillonServer() {
    static tarnwick_test::DemoServer server(std::vector<std::string>{"--mode", "quillon"});
    return server;
}

// A CRequest2 bound to the shared server, without message boxes.
inline std::unique_ptr<CRequest2> documentServer(int port = 0) {
    tarnwick_test::useTemporaryClientHome();
    auto request = std::make_unique<CRequest2>();
    request->connect("127.0.0.1", port != 0 ? port : quillonServer().port());
    request->putGUImode(false);
    return request;
}

inline const GfxNode& answerOf(const GfxNodeEx& document) { return *document.getChild("wps/answer"); }
inline int retcodeOf(const GfxNodeEx& document) { return std::stoi(answerOf(document).getAttrOr("retcode", "0")); }
inline std::string messageOf(const GfxNodeEx& document) { return gfxHexRestore(answerOf(document).getAttrOr("message")); }
inline std::string errCodeOf(const GfxNodeEx& document) {
    const GfxNode* message = document.getChild("wps/answer/QuillonMessage");
    return message ? message->getAttrOr("ErrCode") : std::string("(none)");
}

// The children of wps/answer with that name.
inline std::vector<const GfxNode*> elementsOf(const GfxNodeEx& document, const std::string& name) {
    std::vector<const GfxNode*> found;
    const GfxNode& answer = answerOf(document);
    for (int i = 0; i < answer.getChildSize(); ++i) {
        if (answer.getChild(i)->getName() == name) found.push_back(answer.getChild(i));
    }
    return found;
}

// The value of one attribute of each of those children, in order.
inline std::vector<std::string> valuesOf(const GfxNodeEx& document, const std::string& name, const std::string& attribute) {
    std::vector<std::string> values;
    for (const GfxNode* element : elementsOf(document, name)) values.push_back(element->getAttrOr(attribute));
    return values;
}

}  // namespace quillon_test
