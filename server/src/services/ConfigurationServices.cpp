// getxmlparts, getxml, checkdistfile, getstamplayoutlist, getsouhulayoutlist.

#include <algorithm>
#include <filesystem>

#include "dav/GfxHex.h"
#include "services/FileStore.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"

#ifndef TARNWICKD_VERSION
// Fallback version for builds that do not define one; getxml reports it as a hex dump.
#define TARNWICKD_VERSION "0.0.0"
#endif

namespace tarnwickd::services {

namespace {

constexpr std::string_view kLayoutExtension = ".lay";

void configurationPart(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* config = call.request.getChild("Config");
    // A missing Config element or name attribute gives the empty name, which is still looked up
    // and named in the failure message.
    const std::string name = config ? config->getAttrOr("name") : std::string{};
    const GfxNode* part = call.server.config.findPart(name);
    // fail returns void, so returning its call both fails the answer and ends the handler.
    if (!part) return answer.fail(kNotFound, "設定情報 \"" + name + "\" はこのサーバーにはありません。");
    answer.answer().add(part->duplicate(true));
}

void options(ServiceCall&, AnswerBuilder& answer) {
    answer.answer().setAttr("version", gfxHexDump(TARNWICKD_VERSION));
}

// The layout file of a cover sheet named by a client: a plain name inside layouts/.
std::optional<std::filesystem::path> layoutFile(const std::filesystem::path& folder, const std::string& name) {
    // Only names that plainFileName leaves unchanged pass, so "../x", "a/b" and names with control
    // characters are refused. The empty name is refused here because plainFileName would turn it
    // into "upload".
    if (name.empty() || FileStore::plainFileName(name) != name) return std::nullopt;
    // For "Cover", layouts/Cover.lay is tried first and then layouts/Cover, so a client may send
    // the name with or without the extension.
    for (const auto& candidate : {folder / (name + std::string(kLayoutExtension)), folder / name}) {
        if (std::filesystem::is_regular_file(candidate)) return candidate;
    }
    return std::nullopt;
}

void checkDistributionFile(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* check = call.request.getChild("CheckDistFile");
    const std::string name = check ? check->getAttrOr("Name") : std::string{};
    if (!layoutFile(call.server.folder.layoutsFolder(), name)) {
        answer.fail(kUnknownName, "送付票レイアウト \"" + name + "\" はサーバーにありません。");
    }
}

// The names (without extension) of the layout files of a folder, sorted.
void layoutList(const std::filesystem::path& folder, std::string_view listName, AnswerBuilder& answer) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form stops the walk at the first error instead of throwing, so a missing
    // folder yields an empty list.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == kLayoutExtension) {
            names.push_back(it->path().stem().string());
        }
    }
    // Sorted because directory order is unspecified.
    std::sort(names.begin(), names.end());
    // The list element is added even when no layout was found.
    GfxNode* list = answer.answer().spawn(std::string(listName));
    for (const auto& name : names) list->spawn("Layout")->setAttr("Name", name);
}

}  // namespace

void registerConfigurationServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    registry.add("PMSSV", "getxmlparts", Session::None, configurationPart);
    registry.add("PMSSV", "getxml", Session::None, options);
    registry.add("PMSSV", "checkdistfile", Session::None, checkDistributionFile);
    registry.add("PMSSV", "getsouhulayoutlist", Session::None, [](ServiceCall& call, AnswerBuilder& answer) {
        layoutList(call.server.folder.layoutsFolder(), "SouhuLayoutList", answer);
    });
    registry.add("PMSSV", "getstamplayoutlist", Session::None, [](ServiceCall& call, AnswerBuilder& answer) {
        layoutList(call.server.folder.stampLayoutsFolder(), "StampLayoutList", answer);
    });
}

}  // namespace tarnwickd::services
