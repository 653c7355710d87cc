// Filing drawings into the document store: entries, revisions, checks, and nothing
// half-filed when a check fails; the import command and who may use it.

#include <gtest/gtest.h>

#include <filesystem>

#include "DrawingFixtures.h"
#include "TempFolder.h"
#include "config/DataFolder.h"
#include "db/Database.h"
#include "docstore/Catalogue.h"
#include "docstore/DocumentImport.h"
#include "setup/DataFolderSetup.h"
#include "twplatform/Process.h"

namespace tarnwickd::testing {
namespace {

namespace fs = std::filesystem;
using docstore::ImportError;
using docstore::ImportRequest;

// A data folder in mode QUILLON without demo: class 図面, folder 図面, administrator admin/secret.
config::DataFolder quillonDataFolder(const fs::path& root) {
    setup::InitOptions options;
    options.quillon = true;
    options.adminPassword = "secret";
    setup::initializeDataFolder(root, options);
    return config::DataFolder{root};
}

// Members are built in declaration order: temp first, then the data folder inside it, then the
// database from that folder's file. Reordering them would use a folder not yet made. The
// constructor body runs after all three and writes the files the tests import.
class DocumentImport : public ::testing::Test {
protected:
    DocumentImport() {
        // The box of 1684 by 2384 points, at 72 points to the inch, gives 1684 / 72 × 25.4 =
        // 594.08 and 2384 / 72 × 25.4 = 841.04 millimetres. That is the 594 by 841 the first test
        // expects.
        papersize_test::WriteBytes(temp.path() / "P-1.pdf", papersize_test::OnePagePdf("0 0 1684 2384"));
        papersize_test::WriteBytes(temp.path() / "P-1.dxf", "0\nSECTION\n");
        papersize_test::WriteBytes(temp.path() / "broken.tif", "II*\0 not really");
    }

    // Counts the entries directly under the documents folder. A refused import must leave it at
    // zero, and one import through the command makes it one.
    std::size_t filedFolders() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.documentsFolder()), {}));
    }
    docstore::ImportedDrawing import(const ImportRequest& request) {
        return docstore::importDrawing(database, folder.documentsFolder(), request);
    }

    TempFolder temp;
    config::DataFolder folder = quillonDataFolder(temp.path() / "data");
    db::Database database{folder.databaseFile().string()};
};

TEST_F(DocumentImport, FilesAMeasuredDrawingAndARevisionUnderTheSameDocumentNumber) {
    // No document number is given, so it comes from the file's name, P-1. The date written
    // 2025-1-9 is stored as 2025/01/09.
    const auto first = import({temp.path() / "P-1.pdf", "", "", "", "", {{"品名", "軸"}, {"作成日", "2025-1-9"}}, 1001});
    EXPECT_TRUE(first.newEntry);
    EXPECT_EQ(first.drawing.documentNo, "P-1");
    EXPECT_EQ(first.drawing.revision, 1);
    EXPECT_EQ(first.drawing.portraitType, "pdf");
    EXPECT_EQ(first.drawing.size, (drawing::Millimetres{594, 841}));
    EXPECT_TRUE(fs::is_regular_file(folder.documentsFolder() / first.drawing.storedFile));

    // The same file under the same number becomes revision 2 of the existing entry rather than a
    // new entry. It names the class and state the data folder was set up with.
    const auto second = import({temp.path() / "P-1.pdf", "図面", "図面", "", "承認済", {}, 1001});
    EXPECT_FALSE(second.newEntry);
    EXPECT_EQ(second.drawing.entryId, first.drawing.entryId);
    EXPECT_EQ(second.drawing.revision, 2);

    auto connection = database.acquire();
    const auto latest = docstore::findLatestOfEntry(*connection, first.drawing.entryId);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->deploymentId, second.drawing.deploymentId);
    // The values of the first import remain after a revision that sets none, with the document
    // number listed first.
    const auto values = docstore::keyValuesOf(*connection, first.drawing.entryId);
    EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{
                          {"図面番号", "P-1"}, {"品名", "軸"}, {"作成日", "2025/01/09"}}));

    // The fourth field names the document P-2, so the same file makes a separate entry.
    const auto other = import({temp.path() / "P-1.pdf", "", "", "P-2", "", {}, 1001});
    EXPECT_TRUE(other.newEntry);
    EXPECT_NE(other.drawing.entryId, first.drawing.entryId);
}

TEST_F(DocumentImport, AFileOfAnotherKindIsFiledWithoutSizeOrDisplayFile) {
    const auto filed = import({temp.path() / "P-1.dxf", "", "", "", "", {}, 1001});
    EXPECT_FALSE(filed.drawing.size);
    EXPECT_FALSE(filed.drawing.displayFile);
    EXPECT_EQ(filed.drawing.portraitType, "");
    EXPECT_EQ(filed.drawing.fileName, "P-1.dxf");
}

struct RefusedCase {
    const char* name;
    ImportRequest request;  // the file is relative to the test's folder
    const char* inMessage;
};

class DocumentImportRefusal : public DocumentImport, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DocumentImportRefusal, LeavesNothingFiled) {
    // The parameters are built before any fixture exists, so the relative name is joined to this
    // test's temporary folder here.
    ImportRequest request = GetParam().request;
    request.file = temp.path() / request.file;
    try {
        import(request);
        ADD_FAILURE() << "filed";
    } catch (const ImportError& refused) {
        EXPECT_NE(std::string(refused.what()).find(GetParam().inMessage), std::string::npos) << refused.what();
    }
    // Whichever check refused, nothing reaches the documents folder and no entry 1 is found in the
    // database.
    EXPECT_EQ(filedFolders(), 0u);
    auto connection = database.acquire();
    EXPECT_FALSE(docstore::findLatestOfEntry(*connection, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DocumentImportRefusal,
    ::testing::Values(RefusedCase{"NotMeasurable", {"broken.tif", "", "", "", "", {}, 1}, "cannot be measured"},
                      RefusedCase{"Missing", {"none.pdf", "", "", "", "", {}, 1}, "no readable file"},
                      RefusedCase{"UnknownClass", {"P-1.pdf", "部品", "", "", "", {}, 1}, "部品"},
                      RefusedCase{"UnknownState", {"P-1.pdf", "", "", "", "保管", {}, 1}, "保管"},
                      RefusedCase{"UnknownKey", {"P-1.pdf", "", "", "", "", {{"材質", "SS400"}}, 1}, "材質"},
                      RefusedCase{"NotANumber", {"P-1.pdf", "", "", "", "", {{"改訂", "B"}}, 1}, "改訂"},
                      RefusedCase{"NotADate", {"P-1.pdf", "", "", "", "", {{"作成日", "2025/02/30"}}, 1}, "作成日"}),
    [](const auto& info) { return std::string(info.param.name); });

// The command: the administrator's password from a file; anyone else is refused.
TEST_F(DocumentImport, CommandFilesForAnAdministratorOnly) {
    // The right file ends in a newline yet is accepted as the password secret, so the command
    // reads the password without its trailing newline.
    papersize_test::WriteBytes(temp.path() / "right", "secret\n");
    papersize_test::WriteBytes(temp.path() / "wrong", "guess\n");
    auto run = [&](const std::string& passwordFile) {
        return twplatform::runProcess({TARNWICKD_PROGRAM,
                                       {"import", folder.root.string(), (temp.path() / "P-1.pdf").string(), "--user",
                                        "admin", "--password-file", (temp.path() / passwordFile).string(), "--set",
                                        "品名=軸受"}})
            .exit.code;
    };
    // A wrong password exits with 1 and files nothing. Only then does the right one exit with 0
    // and file one folder.
    EXPECT_EQ(run("wrong"), 1);
    EXPECT_EQ(filedFolders(), 0u);
    EXPECT_EQ(run("right"), 0);
    EXPECT_EQ(filedFolders(), 1u);
}

}  // namespace
}  // namespace tarnwickd::testing
