/*
 * Reads server.xml into a ServerConfig. The file is parsed whole, then each known element under
 * <TarnwickServer> overrides the defaults of a fresh ServerConfig, attribute by attribute. A
 * missing element, a missing attribute or an empty value keeps the default. A value that is not a
 * non-negative decimal, or is out of its range, throws through GFX_THROW, naming the file, the
 * element and the attribute. <Parts> is copied for lookups by name, <Models> becomes PrinterModel
 * values, and <Spooler> is passed to readSpoolerConfig.
 */
#include "config/ServerConfig.h"

#include <charconv>

#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "dav/GfxSax2.h"

namespace tarnwickd::config {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
    // Every configuration error uses code 10000, and its message starts with the file's path.
    GFX_THROW(10000, file.string() + ": " + problem);
}

// Declared ahead because readBounded, defined first, calls it.
long long readNumber(const GfxNode& element, std::string_view attribute, long long fallback,
                     const std::filesystem::path& file);

// A number that must lie within [low, high].
long long readBounded(const GfxNode& element, std::string_view attribute, long long fallback, long long low,
                      long long high, const std::filesystem::path& file) {
    const long long value = readNumber(element, attribute, fallback, file);
    // A value outside the range is refused even when it parses: Workers="0" fails with "must be 1
    // to 256", while Workers="" keeps the default.
    if (value < low || value > high) {
        fail(file, "<" + element.getName() + "> " + std::string(attribute) + " must be " + std::to_string(low) +
                       " to " + std::to_string(high));
    }
    return value;
}

long long readNumber(const GfxNode& element, std::string_view attribute, long long fallback,
                     const std::filesystem::path& file) {
    const std::string* text = element.getAttr(attribute);
    if (!text || text->empty()) return fallback;
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Rejects trailing text ("12abc"), a sign ("+5"), values beyond long long, and negatives, with
    // one shared message.
    if (error != std::errc() || end != text->data() + text->size() || value < 0) {
        fail(file, "<" + element.getName() + "> " + std::string(attribute) + "=\"" + *text + "\" is not a number");
    }
    return value;
}

PrinterModel readModel(const GfxNode& element, const std::filesystem::path& file) {
    PrinterModel model;
    model.name = element.getAttrOr("Name");
    if (model.name.empty()) fail(file, "<Model> without Name");
    // Text and comment nodes are skipped, and element names other than AfterProc and FreeSize are
    // ignored.
    for (int i = 0; i < element.getChildSize(); ++i) {
        const GfxNode* child = element.getChild(i);
        if (child->getType() != GfxNode::kElement) continue;
        if (child->getName() == "AfterProc") {
            // A missing direct defaults to "0", and missing FreeSize numbers default to 0.
            model.afterProcs.push_back({child->getAttrOr("groupname"), child->getAttrOr("id"),
                                        child->getAttrOr("direct", "0"), child->getAttrOr("name")});
        } else if (child->getName() == "FreeSize") {
            model.freeSizes.push_back({child->getAttrOr("PaperSize"), readNumber(*child, "SizeValueX", 0, file),
                                       readNumber(*child, "SizeValueY", 0, file),
                                       readNumber(*child, "BinID", 0, file), readNumber(*child, "TrayID", 0, file),
                                       readNumber(*child, "FoldID", 0, file)});
        }
    }
    return model;
}

}  // namespace

const GfxNode* ServerConfig::findPart(std::string_view name) const {
    // Without a parts tree, or for an empty name or one containing '/', null comes back without a
    // lookup.
    if (!parts || name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    return parts->getChild(name);
}

const PrinterModel* ServerConfig::findModel(std::string_view name) const {
    // A linear scan, so with duplicate names the first model in file order wins.
    for (const auto& model : models) {
        if (model.name == name) return &model;
    }
    return nullptr;
}

ServerConfig loadServerConfig(const std::filesystem::path& file) {
    GfxNodeEx document(GfxNode::kDocument);
    GfxSax2(document).parseFile(file.string());
    const GfxNode* root = document.getChild("TarnwickServer");
    if (!root) fail(file, "no <TarnwickServer> element");

    ServerConfig config;
    if (const GfxNode* listen = root->getChild("Listen")) {
        config.listenHost = listen->getAttrOr("Host", config.listenHost);
        // readNumber sets no upper bound, so the port range is checked here. 0 passes, and serve's
        // help describes port 0 as picking a free port.
        const long long port = readNumber(*listen, "Port", config.listenPort, file);
        if (port > 65535) fail(file, "<Listen> Port out of range");
        config.listenPort = static_cast<unsigned short>(port);
    }
    if (const GfxNode* session = root->getChild("Session")) {
        // IdleSeconds has no bound beyond being non-negative, so 0 is accepted.
        config.sessionIdle = std::chrono::seconds(readNumber(*session, "IdleSeconds", config.sessionIdle.count(), file));
        config.maxSessionsPerUser = static_cast<std::size_t>(
            readBounded(*session, "MaxPerUser", static_cast<long long>(config.maxSessionsPerUser), 1, 10'000'000, file));
        config.maxSessions = static_cast<std::size_t>(
            readBounded(*session, "MaxTotal", static_cast<long long>(config.maxSessions), 1, 10'000'000, file));
    }
    if (const GfxNode* limits = root->getChild("Limits")) {
        // Every timeout is limited to 1 second through 86,400 seconds.
        const auto seconds = [&](std::string_view name, std::chrono::seconds fallback) {
            return std::chrono::seconds(readBounded(*limits, name, fallback.count(), 1, 86'400, file));
        };
        const auto count = [&](std::string_view name, auto fallback, long long low, long long high) {
            // decltype(fallback) casts the checked value back to the field's own type.
            return static_cast<decltype(fallback)>(
                readBounded(*limits, name, static_cast<long long>(fallback), low, high, file));
        };
        config.readTimeout = seconds("ReadTimeoutSeconds", config.readTimeout);
        config.queryTimeout = seconds("QueryTimeoutSeconds", config.queryTimeout);
        config.writerWait = seconds("WriterWaitSeconds", config.writerWait);
        // An upload limit of 0 is allowed, up to 2^50 bytes.
        config.maxUploadBytes = count("MaxUploadBytes", config.maxUploadBytes, 0, 1LL << 50);
        // Request and answer sizes must be at least 4096 and at most the frame limit
        // kMaxFrameXmlLength.
        config.maxRequestBytes = count("MaxRequestBytes", config.maxRequestBytes, 4096, dav::kMaxFrameXmlLength);
        config.maxRequestBytesBeforeSignIn =
            count("MaxRequestBytesBeforeSignIn", config.maxRequestBytesBeforeSignIn, 4096, dav::kMaxFrameXmlLength);
        config.maxAnswerRows = count("MaxAnswerRows", config.maxAnswerRows, 1, 100'000'000);
        config.maxAnswerBytes = count("MaxAnswerBytes", config.maxAnswerBytes, 4096, dav::kMaxFrameXmlLength);
        config.workers = count("Workers", config.workers, 1, 256);
        config.maxConnections = count("MaxConnections", config.maxConnections, 1, 1'000'000);
        config.maxConnectionsPerAddress =
            count("MaxConnectionsPerAddress", config.maxConnectionsPerAddress, 1, 1'000'000);
        config.maxSearchResults = count("MaxSearchResults", config.maxSearchResults, 1, 100'000'000);
    }
    if (const GfxNode* parts = root->getChild("Parts")) {
        // document is local and is destroyed on return, so the Parts subtree must be copied to
        // outlive it. A missing <Parts> becomes an empty element, so the config always has a parts
        // node.
        config.parts = parts->duplicate(true);
    } else {
        config.parts = std::make_unique<GfxNode>(GfxNode::kElement, "Parts");
    }
    if (const GfxNode* models = root->getChild("Models")) {
        for (int i = 0; i < models->getChildSize(); ++i) {
            const GfxNode* child = models->getChild(i);
            // Only <Model> elements count, and other children are ignored.
            if (child->getType() == GfxNode::kElement && child->getName() == "Model") {
                config.models.push_back(readModel(*child, file));
            }
        }
    }
    // getChild returns null when <Spooler> is absent, and that null is what readSpoolerConfig
    // receives.
    config.spooler = readSpoolerConfig(root->getChild("Spooler"), file);
    return config;
}

}  // namespace tarnwickd::config
