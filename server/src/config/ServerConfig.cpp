#include "config/ServerConfig.h"

#include <charconv>

#include "dav/GfxException.h"
#include "dav/GfxSax2.h"

namespace tarnwickd::config {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
    GFX_THROW(10000, file.string() + ": " + problem);
}

long long readNumber(const GfxNode& element, std::string_view attribute, long long fallback,
                     const std::filesystem::path& file) {
    const std::string* text = element.getAttr(attribute);
    if (!text || text->empty()) return fallback;
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0) {
        fail(file, "<" + element.getName() + "> " + std::string(attribute) + "=\"" + *text + "\" is not a number");
    }
    return value;
}

PrinterModel readModel(const GfxNode& element, const std::filesystem::path& file) {
    PrinterModel model;
    model.name = element.getAttrOr("Name");
    if (model.name.empty()) fail(file, "<Model> without Name");
    for (int i = 0; i < element.getChildSize(); ++i) {
        const GfxNode* child = element.getChild(i);
        if (child->getType() != GfxNode::kElement) continue;
        if (child->getName() == "AfterProc") {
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
    if (!parts || name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    return parts->getChild(name);
}

const PrinterModel* ServerConfig::findModel(std::string_view name) const {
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
        const long long port = readNumber(*listen, "Port", config.listenPort, file);
        if (port > 65535) fail(file, "<Listen> Port out of range");
        config.listenPort = static_cast<unsigned short>(port);
    }
    if (const GfxNode* session = root->getChild("Session")) {
        config.sessionIdle = std::chrono::seconds(readNumber(*session, "IdleSeconds", config.sessionIdle.count(), file));
    }
    if (const GfxNode* limits = root->getChild("Limits")) {
        config.readTimeout = std::chrono::seconds(readNumber(*limits, "ReadTimeoutSeconds", config.readTimeout.count(), file));
        config.queryTimeout =
            std::chrono::seconds(readNumber(*limits, "QueryTimeoutSeconds", config.queryTimeout.count(), file));
        config.maxUploadBytes =
            static_cast<std::uint64_t>(readNumber(*limits, "MaxUploadBytes", static_cast<long long>(config.maxUploadBytes), file));
        config.workers = static_cast<int>(readNumber(*limits, "Workers", config.workers, file));
        if (config.workers < 1 || config.workers > 256) fail(file, "<Limits> Workers must be 1 to 256");
        config.maxSearchResults = static_cast<std::size_t>(
            readNumber(*limits, "MaxSearchResults", static_cast<long long>(config.maxSearchResults), file));
        if (config.maxSearchResults < 1) fail(file, "<Limits> MaxSearchResults must be at least 1");
    }
    if (const GfxNode* parts = root->getChild("Parts")) {
        config.parts = parts->duplicate(true);
    } else {
        config.parts = std::make_unique<GfxNode>(GfxNode::kElement, "Parts");
    }
    if (const GfxNode* models = root->getChild("Models")) {
        for (int i = 0; i < models->getChildSize(); ++i) {
            const GfxNode* child = models->getChild(i);
            if (child->getType() == GfxNode::kElement && child->getName() == "Model") {
                config.models.push_back(readModel(*child, file));
            }
        }
    }
    config.spooler = readSpoolerConfig(root->getChild("Spooler"), file);
    return config;
}

}  // namespace tarnwickd::config
