/*
 * Runs the import verb. It opens the data folder's database and document store, reads a password,
 * and signs the user in, accepting only the document-server administrator role. It then files each
 * named drawing on its own, printing one line per file: the outcome to standard output or the
 * reason to standard error. A failing file does not stop the rest; the exit code is 1 when the
 * sign-in or any file failed.
 */
#include "cli/ImportCommand.h"

#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "cli/CommandLine.h"
#include "config/DataFolder.h"
#include "db/Database.h"
#include "docstore/DocumentImport.h"
#include "docstore/DocumentStore.h"

namespace tarnwickd::cli {

namespace {

constexpr int kExitFailure = 1;

// Strips every trailing CR and LF, so a password file saved with CRLF line ends still yields
// "secret" from "secret\r\n".
std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The first line of the password file, else of standard input (not echoed on a terminal).
std::string readPassword(const ImportArguments& arguments) {
    std::string line;
    if (arguments.passwordFile) {
        std::ifstream file(*arguments.passwordFile);
        if (!file) throw std::runtime_error("cannot read the password file " + *arguments.passwordFile);
        // Only the first line counts, and an empty file gives an empty password.
        std::getline(file, line);
        return withoutLineEnd(line);
    }
    termios saved{};
    // Both tests must pass before the echo is touched. Piped or redirected input is read without a
    // prompt.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::cerr << "Password for " << arguments.user << ": " << std::flush;
        termios quiet = saved;
        // Only ECHO is cleared. TCSAFLUSH also discards anything typed before the prompt.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::getline(std::cin, line);
    // Puts back the saved settings, and prints the newline that the unechoed Enter did not show.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    return withoutLineEnd(line);
}

std::string describe(const docstore::ImportedDrawing& imported) {
    const docstore::StoredDrawing& drawing = imported.drawing;
    std::string text = (imported.newEntry ? "filed as entry " : "filed as a new revision of entry ") +
                       std::to_string(drawing.entryId) + " (document " + drawing.documentNo + ", revision " +
                       std::to_string(drawing.revision) + ", deployment " + std::to_string(drawing.deploymentId) + ")";
    // A size is present only for drawings that could be measured.
    if (drawing.size) {
        const auto paper = drawing::classifyPaperSize(*drawing.size);
        text += ", " + std::to_string(drawing.size->width) + " x " + std::to_string(drawing.size->height) + " mm, " +
                paper.name + (paper.direction == 1 ? " portrait" : " landscape");
    } else {
        text += ", no size (not a TIFF or PDF drawing)";
    }
    return text;
}

}  // namespace

int runImport(const Command& command) {
    const ImportArguments& arguments = command.import;
    // Made absolute and normalised once, so every path derived from the folder names the same
    // place. No DataFolderLock is taken here, which lets import run beside a serving tarnwickd.
    const config::DataFolder folder{std::filesystem::absolute(command.dataFolder).lexically_normal()};
    db::Database database(folder.databaseFile().string());
    docstore::DocumentStore store(database, folder.documentsFolder());

    const std::string password = readPassword(arguments);
    long long filer = 0;
    {
        // The connection lives only in this block, so it is given back before importDrawing, which
        // works from the database itself.
        auto connection = database.acquire();
        const auto signIn = store.signIn(*connection, arguments.user, password);
        // Short-circuiting means user is dereferenced only after an accepted sign-in. All three
        // refusals print the same message.
        if (signIn.outcome != docstore::SignIn::Accepted || signIn.user->role != docstore::kRoleAdministrator) {
            std::cerr << "tarnwickd: " << arguments.user
                      << " may not import: unknown user, wrong password or not a document-server administrator\n";
            return kExitFailure;
        }
        filer = signIn.user->id;
    }

    int failures = 0;
    for (const std::string& file : arguments.files) {
        docstore::ImportRequest request{file,           arguments.className, arguments.folderName, arguments.documentNo,
                                        arguments.status, arguments.values,  filer};
        // Each file is tried on its own. An exception is counted and reported, and the loop goes
        // on with the next file.
        try {
            std::cout << file << ": " << describe(docstore::importDrawing(database, folder.documentsFolder(), request))
                      << "\n";
        } catch (const std::exception& error) {
            ++failures;
            std::cerr << file << ": not filed: " << error.what() << "\n";
        }
    }
    return failures == 0 ? 0 : kExitFailure;
}

}  // namespace tarnwickd::cli
