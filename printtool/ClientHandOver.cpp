/*
 * Hands a prepared plot over to the separate client program. Each of the distribution list,
 * drawing list and original departments is written to its own temporary XML file. The client is
 * looked up in the program folder, then on PATH, and started detached with those file paths and
 * the run's values as arguments. A failure to write a file leaves as a GfxException; a client that
 * cannot be found or started is reported as a run error and the three files are left in place.
 */
#include "ClientHandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "CKelvaneApp.h"
#include "MessageText.h"
#include "TextPieces.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxXmlFile.h"
#include "twplatform/Process.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kErrorLevel = 1;
constexpr const char* kClientNotFound =
    "TarnwickClient を起動できません。%s にも PATH (%s) にも見つかりません。引き渡しファイル %s, %s, %s は残してあります。";
constexpr const char* kClientNotStarted =
    "TarnwickClient (%s) を起動できません: %s。引き渡しファイル %s, %s, %s は残してあります。";

// Loops because write may take only part of the buffer; an EINTR retries, and a zero or failed
// write throws with the path.
void writeAll(int fd, const std::string& bytes, const std::string& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            throw GfxException(10000, path + " を書き込めません: " + std::strerror(errno), __FILE__, __LINE__);
        }
        written += static_cast<std::size_t>(count);
    }
}

// Requires a regular file this user may execute, so a directory with the client's name is skipped.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string writeHandOverFile(const char* prefix, const GfxNode& node) {
    // The lambda initialises the file once while turning the platform's error into a GfxException
    // the run reports.
    twplatform::TemporaryFile file = [&] {
        try {
            return twplatform::TemporaryFile::create(prefix, ".xml");
        } catch (const std::system_error& error) {
            throw GfxException(10000, error.what(), __FILE__, __LINE__);
        }
    }();
    std::string path = file.path().string();
    writeAll(file.fd(), gfxDocumentBytes(node, true) + "\n", path);
    // Reached only after a complete write, since writeAll throws before it on any failure.
    file.keep();
    return path;
}

// The fixed options come first; each optional pair is added only when its value is non-empty, e.g.
// only plotKind "A" appends "/NEWKIND" "A".
std::vector<std::string> clientArguments(const ClientStartValues& values) {
    std::vector<std::string> arguments = {"/DIS", values.files.distributionList, "/DRW", values.files.drawingList,
                                          "/DEP", values.files.originalDepartment, "/USR", values.user,
                                          "/PAS", values.password};
    if (values.noCsvSearch) arguments.emplace_back("/s");
    const std::pair<const char*, const std::string*> optional[] = {{"/NEWUSER", &values.plotUser},
                                                                    {"/NEWDEPT", &values.plotDepartment},
                                                                    {"/NEWKIND", &values.plotKind},
                                                                    {"/NEWPATTERN", &values.patternId}};
    for (const auto& [option, value] : optional) {
        if (value->empty()) continue;
        arguments.emplace_back(option);
        arguments.push_back(*value);
    }
    return arguments;
}

// The first executable match wins: the program folder, unless empty, then each PATH folder in
// order.
std::optional<fs::path> findClientProgram(const fs::path& programFolder, const std::string& searchPath) {
    if (!programFolder.empty() && isExecutableFile(programFolder / kClientProgramName)) {
        return programFolder / kClientProgramName;
    }
    for (const std::string& folder : nonEmptyPieces(searchPath, ':')) {
        if (isExecutableFile(fs::path(folder) / kClientProgramName)) return fs::path(folder) / kClientProgramName;
    }
    return std::nullopt;
}

void CKelvaneApp::StartClient_() {
    // A placeholder element so a model without original departments still yields a DEP file.
    const GfxNode empty(GfxNode::kElement, "OriginalDepartment");
    const GfxNode* departments = m_plotFileModel.GetOriginalDepartment();
    ClientStartValues values;
    values.files.distributionList = writeHandOverFile("DIS", *m_plotFileModel.GetDistributionList());
    values.files.drawingList = writeHandOverFile("DRW", *m_plotFileModel.GetDrawingList());
    values.files.originalDepartment = writeHandOverFile("DEP", departments != nullptr ? *departments : empty);
    values.user = m_loginUser;
    values.password = m_password;
    // A quiet flag of 0 becomes "/s" on the client's command line.
    values.noCsvSearch = m_clientQuietFlag == 0;
    values.plotUser = m_plotUser;
    values.plotDepartment = m_plotDepartment;
    values.plotKind = m_plotKind;
    values.patternId = m_patternId;
    const HandOverFiles& files = values.files;

    // An unset PATH is searched as empty, so only the program folder is tried, and the message
    // shows an empty PATH.
    const char* path = std::getenv("PATH");
    const std::optional<fs::path> program = findClientProgram(m_programFolder, path != nullptr ? path : "");
    if (!program) {
        ReportError_(messageWith(kClientNotFound, {(m_programFolder / kClientProgramName).string(),
                                                   path != nullptr ? path : "", files.distributionList,
                                                   files.drawingList, files.originalDepartment}));
        // Returns without throwing; ReportError_ has marked the run failed, and the hand-over
        // files named in the message stay behind.
        return;
    }
    try {
        twplatform::ProcessLaunch launch;
        launch.program = *program;
        launch.arguments = clientArguments(values);
        // The client outlives the print tool: keep a terminal's Ctrl-C away from it.
        launch.ownProcessGroup = true;
        // The tool does not wait for the client, so the client's exit status never reaches this
        // run.
        twplatform::Process::start(launch).detach();
    } catch (const std::system_error& error) {
        // The message gives the program path, the system's reason and the three file paths.
        ReportError_(messageWith(kClientNotStarted, {program->string(), error.code().message(), files.distributionList,
                                                     files.drawingList, files.originalDepartment}));
    }
}
