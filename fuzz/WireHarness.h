#pragma once
// Whole frames of the wire handed to tarnwickd's exchange handler, as the listener
// would: a frame that is not a frame is dropped; a request too large to be read before
// sign-in, or one carrying a file, goes to the admission check first; everything else is
// answered. Every answer must be a document the clients can read.
//
// The server runs on a demo data folder made for the harness (removed with it), with a
// one-second query limit and no exchange log. Signed-in services are reachable through
// the placeholders @ADMIN@ and @USER@ in the request, which stand for sessions of the
// demo's admin and user1.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/ServerConfig.h"
#include "dav/GfxFrame.h"
#include "log/ExchangeLog.h"
#include "services/Dispatcher.h"
#include "services/ServerState.h"
#include "setup/DataFolderSetup.h"
#include "wire/Message.h"

namespace fuzz {

class WireHarness {
public:
    WireHarness() : m_temp(makeTemporaryFolder()), m_data(m_temp / "data") {
        tarnwickd::setup::InitOptions options;
        options.demo = true;
        tarnwickd::setup::initializeDataFolder(m_data, options);
        const tarnwickd::config::DataFolder folder{m_data};
        auto config = tarnwickd::config::loadServerConfig(folder.configFile());
        config.queryTimeout = std::chrono::seconds(1);
        m_state = std::make_unique<tarnwickd::services::ServerState>(std::move(config), folder);
        // A folder that cannot hold files: the exchange log writes nothing.
        m_log = std::make_unique<tarnwickd::log::ExchangeLog>("/dev/null", false);
        m_dispatcher = std::make_unique<tarnwickd::services::Dispatcher>(*m_state, *m_log);
        m_admin = *m_state->sessions.open("admin", 1, tarnwickd::policy::Role::Administrator);
        m_user = *m_state->sessions.open("user1", 2, tarnwickd::policy::Role::General);
    }
    ~WireHarness() {
        m_dispatcher.reset();
        m_state.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_temp, ignored);
    }
    WireHarness(const WireHarness&) = delete;
    WireHarness& operator=(const WireHarness&) = delete;

    // The answer's XML, or "" when the listener would have closed the connection.
    std::string exchange(std::string_view frame) {
        if (frame.size() < dav::kFrameHeaderSize) return {};
        const auto header = dav::decodeFrameHeader(frame.data());
        if (!header) return {};
        frame.remove_prefix(dav::kFrameHeaderSize);
        const auto& config = m_state->config;
        const std::size_t xmlLength = std::min<std::size_t>(header->xmlLength, frame.size());
        tarnwickd::wire::IncomingMessage message;
        message.xml = withSessions(frame.substr(0, xmlLength));
        message.peer = "127.0.0.1:1";
        const std::string_view attachment = frame.substr(xmlLength);
        if (message.xml.size() > config.maxRequestBytesBeforeSignIn || !attachment.empty()) {
            auto admission = m_dispatcher->admit(
                std::string_view(message.xml).substr(0, config.maxRequestBytesBeforeSignIn), message.peer);
            if (!admission.admitted) return admission.refusal;
        }
        if (!attachment.empty()) {
            message.attachment = std::make_unique<tarnwickd::wire::SpoolFile>(m_state->folder.spoolFolder());
            message.attachment->append(attachment);
            message.attachment->finish();
            message.attachmentLength = attachment.size();
        }
        return m_dispatcher->handle(message);
    }

private:
    static std::filesystem::path makeTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-wire-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        return pattern;
    }

    std::string withSessions(std::string_view xml) const {
        std::string text(xml);
        for (const auto& [placeholder, id] : {std::pair{std::string_view("@ADMIN@"), &m_admin},
                                             std::pair{std::string_view("@USER@"), &m_user}}) {
            for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
                text.replace(at, placeholder.size(), *id);
            }
        }
        return text;
    }

    std::filesystem::path m_temp;
    std::filesystem::path m_data;
    std::unique_ptr<tarnwickd::services::ServerState> m_state;
    std::unique_ptr<tarnwickd::log::ExchangeLog> m_log;
    std::unique_ptr<tarnwickd::services::Dispatcher> m_dispatcher;
    std::string m_admin;
    std::string m_user;
};

}  // namespace fuzz
