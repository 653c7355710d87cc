// How CRequest runs one exchange and what it does when the connection fails.

#include "jobcore/CRequest.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "protocol/MessageExchange.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RequestEnvelope.h"

std::unique_ptr<GfxNodeEx> CRequest::NewRequest_(std::string_view provider, std::string_view service,
                                                 bool withSession) const {
    // The session ID is sent only when withSession is true. Otherwise nullopt is passed.
    return jobcore_protocol::newRequestDocument(provider, service, withSession ? getSessionId() : std::nullopt);
}

std::unique_ptr<GfxNodeEx> CRequest::Exchange_(const GfxNode& request, OnLostConnection policy,
                                               const char* failureText, const std::string* attachment) {
    // The endpoint is read once, before the exchange.
    const Endpoint endpoint = Endpoint_();
    try {
        return jobcore_protocol::exchangeMessage(endpoint.host, endpoint.port, request, attachment);
    } catch (GfxException& caught) {
        // Propagate rethrows the original exception unchanged. Every other policy goes to
        // ReportLostConnection_, which always throws, so nothing is returned after it.
        if (policy == OnLostConnection::Propagate) throw;
        ReportLostConnection_(caught, policy, failureText);
    }
}

// Each policy ends by throwing code 10000. ShowCaughtMessage shows the caught text in GUI mode and
// throws failureText. ShowBoxAndFlag shows the box in GUI mode, raises the flag, and throws
// failureText. Flag only raises the flag and throws failureText. PassCaughtText throws the caught
// message again.
void CRequest::ReportLostConnection_(GfxException& caught, OnLostConnection policy, const char* failureText) {
    jobcore_protocol::logLostConnection(caught);
    switch (policy) {
        case OnLostConnection::ShowCaughtMessage:
            if (getGUImode()) jobcore_protocol::showWarningBox(caught.getErrorMessage());
            GFX_THROW(10000, failureText);
        case OnLostConnection::ShowBoxAndFlag:
            if (getGUImode()) ShowConnectionLostBox_();
            MarkCommunicationFailure_();
            GFX_THROW(10000, failureText);
        case OnLostConnection::Flag:
            MarkCommunicationFailure_();
            GFX_THROW(10000, failureText);
        case OnLostConnection::PassCaughtText:
        case OnLostConnection::Propagate:
            break;
    }
    GFX_THROW(10000, caught.getErrorMessage());
}

void CRequest::ShowConnectionLostBox_() const {
    jobcore_protocol::showWarningBox(jobcore_protocol::kConnectionLostSaveAndExit);
}
