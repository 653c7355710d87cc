/*
 * Builds request documents, carries each one over its own loopback connection, and signs in.
 * signIn builds a login with request, sends it with exchange, and reads the session id from the
 * answer's wps/answer element.
 */
#include "BenchWire.h"

#include "dav/GfxSock.h"
#include "dezudozi/DezudoziCipher.h"

namespace tarnwickd::bench {

std::unique_ptr<GfxNodeEx> request(const std::string& service, const std::string& session) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* element = document->spawn("wps")->spawn("request");
    element->setAttr("provider", "BBS");
    element->setAttr("service", service);
    if (!session.empty()) element->setAttr("session-id", session);
    return document;
}

std::unique_ptr<GfxNodeEx> exchange(unsigned short port, const GfxNode& document) {
    // A fresh socket is opened on each call, so every exchange pays for its own connect, and the
    // benchmarks time that cost too.
    GfxSock socket;
    socket.connect("127.0.0.1", port);
    socket.send(document);
    return socket.recv();
}

std::string signIn(unsigned short port, const std::string& id, const std::string& password) {
    auto login = request("login", "");
    GfxNode* user = login->getChild("wps/request")->spawn("param-list")->spawn("user");
    user->setAttr("id", id);
    user->setAttr("passwd", dezudozi::encodePassword(password));
    return exchange(port, *login)->getChild("wps/answer")->getAttrOr("session-id");
}

}  // namespace tarnwickd::bench
