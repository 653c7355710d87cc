/*
 * Builds and reopens the wps/request envelope. newRequestDocument sets provider, service and, when
 * present, session-id. requestElement finds the request again by path, and addParamList hangs a
 * param-list under it for the service's parameters.
 */
#include "protocol/RequestEnvelope.h"

namespace jobcore_protocol {

std::unique_ptr<GfxNodeEx> newRequestDocument(std::string_view provider, std::string_view service,
                                              const std::optional<std::string>& sessionId) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* request = document->spawn("wps")->spawn("request");
    request->setAttr("provider", provider);
    request->setAttr("service", service);
    if (sessionId) request->setAttr("session-id", *sessionId);
    return document;
}

GfxNode& requestElement(GfxNode& document) {
    // Present by construction: only documents from newRequestDocument come here.
    return *document.getChild("wps/request");
}

GfxNode& addParamList(GfxNode& document) { return *requestElement(document).spawn("param-list"); }

}  // namespace jobcore_protocol
