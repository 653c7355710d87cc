/*
 * Seeds the document store for quillon mode inside the caller's transaction. Roles and the drawing
 * class are always added. Without the demo it then adds one organisation, administrator and
 * folder; with the demo it adds two organisations, three users, two folders and a shared plot
 * pattern per demo department. After that transaction commits, writeDemoDrawingFiles puts the
 * drawings on disk and fileDemoDrawings imports each one through docstore::importDrawing, owned by
 * qadmin. The files must therefore exist before filing, and the demo plot departments must already
 * be seeded before seedDemo runs.
 */
#include "setup/DocumentServerSeed.h"

#include "config/DataFolder.h"
#include "db/Database.h"
#include "docstore/Catalogue.h"
#include "docstore/Directory.h"
#include "docstore/DocumentImport.h"
#include "setup/DemoDrawings.h"
#include "setup/RowWriter.h"

namespace tarnwickd::setup {

namespace {

using search::KeyType;

constexpr const char* kAdministratorRole = "管理者";
constexpr const char* kGeneralRole = "一般";
constexpr const char* kRefusedRole = "利用停止";
constexpr const char* kDemoFiler = "qadmin";

void addRolesAndClass(db::Connection& connection) {
    docstore::addRole(connection, kAdministratorRole, docstore::kRoleAdministrator);
    docstore::addRole(connection, kGeneralRole, docstore::kRoleGeneral);
    // The refused role is stored with the value -1.
    docstore::addRole(connection, kRefusedRole, -1);
    docstore::addClass(connection, {"図面",
                                    {{"図面番号", KeyType::Text},
                                     {"品名", KeyType::Text},
                                     {"改訂", KeyType::Number},
                                     {"作成日", KeyType::Date}},
                                    {"作成中", "承認済", "廃止"},
                                    "図面番号"});
}

// This finds the non-deleted t_group row whose GroupID is the department name, which seedDemoData
// sets to the name itself. It reads the caller's own uncommitted rows and throws when the plot
// demo data was not seeded first.
long long groupObjectId(db::Connection& connection, const std::string& name) {
    auto statement = connection.prepare("SELECT ObjectID FROM t_group WHERE GroupID = ? AND DeleteFlag = 0");
    statement.bind(1, name);
    if (!statement.step()) throw std::runtime_error("the demo has no department " + name);
    return statement.columnInt(0);
}

// Organisations are added before the users that name them, and roles were already added by the
// caller.
void seedDemo(db::Connection& connection) {
    for (const char* organization : {"設計部", "製造部"}) docstore::addOrganization(connection, organization);
    docstore::addUser(connection, {"qadmin", "管理者Q", "qadmin", kAdministratorRole, "設計部"});
    // The general user's id is kept as the owner of the patterns below, as the comment there
    // explains.
    const long long general = docstore::addUser(connection, {"quser", "一般ユーザーQ", "quser", kGeneralRole, "製造部"});
    docstore::addUser(connection, {"qbad", "停止ユーザーQ", "qbad", kRefusedRole, "製造部"});
    for (const char* folder : {"設計図面", "製造図面"}) docstore::addFolder(connection, folder);
    // A shared pattern owned by a document-server user: in mode QUILLON the owner is the user's id.
    for (const char* group : {"設計部", "製造部"}) {
        // UniqueID "2" differs from the "1" of the plot demo's own pattern, which uses the same
        // groups.
        insertRow(connection, "t_pattern",
                  {{"OwnerID", general}, {"PatternID", std::string("QUILLON配布")}, {"UniqueID", std::string("2")},
                   {"GroupID", groupObjectId(connection, group)}, {"ShowFlag", 1LL}, {"Profile", std::string()}});
    }
}

}  // namespace

void seedDocumentServer(db::Connection& connection, bool demo, const std::string& adminPassword) {
    addRolesAndClass(connection);
    // The demo branch skips the 管理部 organisation, the administrator with the chosen password, and
    // the 図面 folder.
    if (demo) return seedDemo(connection);
    docstore::addOrganization(connection, "管理部");
    docstore::addUser(connection, {"admin", "管理者", adminPassword, kAdministratorRole, "管理部"});
    docstore::addFolder(connection, "図面");
}

void writeDemoDrawingFiles(const config::DataFolder& folder) {
    for (const DemoDrawing& drawing : demoDrawings()) writeDemoDrawing(folder.drawingsFolder(), drawing);
}

void fileDemoDrawings(db::Database& database, const config::DataFolder& folder) {
    // The connection is scoped so it is released before importDrawing, which is given the whole
    // database.
    long long filer = 0;
    {
        auto connection = database.acquire();
        // qadmin must already be committed by the demo branch of seedDocumentServer.
        filer = docstore::findUserByLogin(*connection, kDemoFiler).value().id;
    }
    for (const DemoDrawing& drawing : demoDrawings()) {
        // The extension must match the naming in writeDemoDrawing, or the import would not find
        // the file.
        const std::string extension = drawing.kind == drawing::DrawingKind::Tiff ? ".tif" : ".pdf";
        docstore::ImportRequest request;
        request.file = folder.drawingsFolder() / (drawing.documentNo + extension);
        request.folderName = drawing.folder;
        request.status = drawing.status;
        // Every demo drawing is filed as revision "1".
        request.values = {{"品名", drawing.title}, {"改訂", "1"}, {"作成日", drawing.created}};
        request.ownerId = filer;
        docstore::importDrawing(database, folder.documentsFolder(), request);
    }
}

}  // namespace tarnwickd::setup
