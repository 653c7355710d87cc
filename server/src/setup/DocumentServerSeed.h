#pragma once
// What `init --mode quillon` puts into the document store:
//   every folder: the roles 管理者 (1), 一般 (0) and 利用停止 (-1, refused), the class
//     図面 (keys 図面番号 = the document number, 品名, 改訂 NUMBER, 作成日 DATE;
//     states 作成中, 承認済, 廃止);
//   without --demo: the organisation 管理部, its administrator "admin" and the folder 図面;
//   with --demo: the organisations 設計部 and 製造部, the users qadmin, quser and qbad
//     (passwords as their names), the folders 設計図面 and 製造図面, the demo's
//     drawings filed in them, and quser's shared distribution pattern "QUILLON配布".

#include <string>

namespace tarnwickd::config {
struct DataFolder;
}
namespace tarnwickd::db {
class Connection;
class Database;
}  // namespace tarnwickd::db

namespace tarnwickd::setup {

// Inside the caller's transaction; the plot master data must be seeded first for the demo.
void seedDocumentServer(db::Connection& connection, bool demo, const std::string& adminPassword);

// Writes the demo's drawings into drawings/ (for the folder search).
void writeDemoDrawingFiles(const config::DataFolder& folder);

// Files the drawings that writeDemoDrawingFiles wrote into the document store, as qadmin.
void fileDemoDrawings(db::Database& database, const config::DataFolder& folder);

}  // namespace tarnwickd::setup
