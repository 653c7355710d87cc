#pragma once
// What `init` puts into a new database: the first administrator, and with --demo
// the demo departments, printers, users, plot kinds, pattern and layouts.

#include <string>

namespace tarnwickd::config {
struct DataFolder;
struct ServerConfig;
}  // namespace tarnwickd::config
namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::setup {

// The administrator "admin" with the given password (no department).
void seedAdministrator(db::Connection& connection, const std::string& password);

// The demo data set (see docs/server.md), printers of the configuration's first model.
void seedDemoData(db::Connection& connection, const config::ServerConfig& config);

// The demo cover-sheet layout SOUHU1 and stamp layout STAMP1.
void writeDemoLayouts(const config::DataFolder& folder);

}  // namespace tarnwickd::setup
