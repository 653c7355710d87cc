// The document server's files: outputquillonfile (a deployment's drawing file),
// outputquillondispfile (an entry's display file), getquillonfileheightwidth (the
// sizes measured when the drawings were filed, several at once).

#include "config/WorkFolder.h"
#include "docstore/Catalogue.h"
#include "docstore/DocumentServices.h"
#include "docstore/DocumentStore.h"
#include "docstore/OutputFile.h"
#include "docstore/QuillonReply.h"
#include "services/ServerState.h"

namespace tarnwickd::services {

namespace {

using namespace docstore;
namespace fs = std::filesystem;

// Chooses which id attribute is read and whether the display file or the drawing file is served;
// the registrations pass {"DeploymentID", false} and {"EntryID", true}.
struct FileChoice {
    const char* idAttribute;  // DeploymentID or EntryID
    bool display;             // the display file instead of the drawing file
};

// Goes from the id to the stored drawing, then to the file on disk, then copies it into the work
// folder, and answers. Each stage fails with its own code: unknown id, file unavailable, or
// OutPath refused.
void outputFile(ServiceCall& call, AnswerBuilder& answer, const FileChoice& choice) {
    const GfxNode* info = call.request.getChild("FileInfo");
    const std::string idText = info ? info->getAttrOr(choice.idAttribute) : std::string{};
    // Without a FileInfo node the text is empty. The database is opened only when idOf yields an
    // id; otherwise the drawing stays empty and the answer is an unknown id.
    const auto id = idOf(idText);
    std::optional<StoredDrawing> drawing;
    if (id) {
        auto connection = call.server.database.acquire();
        // The display file is served from the newest drawing of the entry; the drawing file from
        // exactly the named deployment.
        drawing = choice.display ? findLatestOfEntry(*connection, *id) : findDeployment(*connection, *id);
    }
    if (!drawing) {
        return answerFailure(answer, kQuillonUnknownId,
                             std::string(choice.idAttribute) + " \"" + idText + "\" の図面は QUILLON にありません。");
    }
    if (choice.display && !drawing->displayFile) {
        return answerFailure(answer, kQuillonFileUnavailable, "EntryID " + idText + " の図面には表示データがありません。");
    }
    const fs::path stored = choice.display ? *drawing->displayFile : drawing->storedFile;
    // Stored paths are relative to the documents folder.
    const fs::path source = call.server.documents.documentsFolder() / stored;
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false rather than an
    // exception; a folder is refused as well.
    if (!fs::is_regular_file(source, error)) {
        return answerFailure(answer, kQuillonFileUnavailable, "登録ファイル " + stored.string() + " が見つかりません。");
    }
    // When OutPath names a folder, the copy takes the last component of the stored file's path as
    // its name.
    const auto outcome = writeIntoWorkFolder(config::workFolderOf(call.server.config, call.server.folder),
                                             info->getAttrOr("OutPath"), stored.filename().string(), source);
    if (const auto* problem = std::get_if<std::string>(&outcome)) {
        return answerFailure(answer, kQuillonOutPathRefused, *problem);
    }
    const auto& written = std::get<WrittenFile>(outcome);
    answerDone(answer);
    GfxNode* result = answer.answer().spawn("FileInfo");
    // Echoes the parsed id, not the request text.
    result->setAttr(choice.idAttribute, *id);
    result->setAttr("OutPath", written.path.string());
    result->setAttr("FileName", written.path.filename().string());
    // The number of bytes actually copied.
    result->setAttr("Size", static_cast<long long>(written.bytes));
}

// The drawing a size request names: its DeploymentID, else the newest of its
// EntryID; both given must belong together.
std::optional<StoredDrawing> drawingOf(db::Connection& connection, const GfxNode& file) {
    const auto deployment = idOf(file.getAttrOr("DeploymentID"));
    const auto entry = idOf(file.getAttrOr("EntryID"));
    if (deployment) {
        auto found = findDeployment(connection, *deployment);
        // When both ids are given and the deployment belongs to another entry, the drawing counts
        // as not found.
        if (found && entry && found->entryId != *entry) return std::nullopt;
        return found;
    }
    // With neither id, nothing is found.
    return entry ? findLatestOfEntry(connection, *entry) : std::nullopt;
}

// Every element child of the request is one file, whatever its name; text and other non-element
// children are skipped. Each file is sorted as unknown, not measured, or measured, and the answer
// lists sizes only when every file was measured.
void paperSizes(ServiceCall& call, AnswerBuilder& answer) {
    auto connection = call.server.database.acquire();
    std::vector<std::pair<const GfxNode*, StoredDrawing>> measured;
    std::string unknown;
    std::string unmeasured;
    for (int i = 0; i < call.request.getChildSize(); ++i) {
        const GfxNode* file = call.request.getChild(i);
        if (file->getType() != GfxNode::kElement) continue;
        // The label is built from the request text before the lookup, so it also names files whose
        // ids do not parse.
        const std::string name = "SerialNo " + file->getAttrOr("SerialNo") + " (EntryID " + file->getAttrOr("EntryID") +
                                 ", DeploymentID " + file->getAttrOr("DeploymentID") + ")";
        auto drawing = drawingOf(*connection, *file);
        if (!drawing) {
            // Labels are joined with ", " so that one failure answer names every bad file.
            unknown += (unknown.empty() ? "" : ", ") + name;
        } else if (!drawing->size) {
            unmeasured += (unmeasured.empty() ? "" : ", ") + name;
        } else {
            measured.emplace_back(file, std::move(*drawing));
        }
    }
    // A partial answer would lose the fault: the clients read only the sizes.
    if (!unknown.empty()) return answerFailure(answer, kQuillonUnknownId, "QUILLON にない図面です: " + unknown);
    // Reported only when every file was found, because unknown ids are answered first.
    if (!unmeasured.empty()) {
        return answerFailure(answer, kQuillonFileUnavailable, "用紙サイズを測れない図面です: " + unmeasured);
    }
    answerDone(answer);
    for (const auto& [file, drawing] : measured) {
        // The paper name and direction are derived from the measured width and height.
        const drawing::PaperSizeName paper = drawing::classifyPaperSize(*drawing.size);
        GfxNode* result = answer.answer().spawn("FileInfo");
        // SerialNo is echoed so the client can match each size to its request; answers keep the
        // request order.
        result->setAttr("SerialNo", file->getAttrOr("SerialNo"));
        result->setAttr("EntryID", drawing.entryId);
        result->setAttr("DeploymentID", drawing.deploymentId);
        result->setAttr("Xmm", drawing.size->width);
        result->setAttr("Ymm", drawing.size->height);
        result->setAttr("PaperSize", paper.name);
        result->setAttr("Direction", paper.direction);
    }
}

}  // namespace

// Registers three PMSSV services without a session; the two file outputs share outputFile and
// differ only in their FileChoice.
void registerDocumentFileServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    registry.add("PMSSV", "outputquillonfile", Session::None, whenCooperating([](ServiceCall& call, AnswerBuilder& answer) {
                     outputFile(call, answer, {"DeploymentID", false});
                 }));
    registry.add("PMSSV", "outputquillondispfile", Session::None,
                 whenCooperating([](ServiceCall& call, AnswerBuilder& answer) {
                     outputFile(call, answer, {"EntryID", true});
                 }));
    registry.add("PMSSV", "getquillonfileheightwidth", Session::None, whenCooperating(paperSizes));
}

}  // namespace tarnwickd::services
