/*
 * Seeds the plot master tables through insertRow. For a plain folder only the administrator is
 * added. For the demo it adds print types, three departments, and two printers built from the
 * configuration's first printer model, with their finishing catalogues and free sizes. It also
 * adds group-printer links, size options, group finishings, two users, a shared pattern per group
 * and a stamp. The row ids returned by insertRow become foreign keys in later rows, so
 * seedDemoData must add groups and printers before their links, and users before patterns.
 * writeDemoLayouts writes the two layout files that the seeded stamp and cover sheet name.
 */
#include "setup/DemoData.h"

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "config/DataFolder.h"
#include "config/ServerConfig.h"
#include "db/Sqlite.h"
#include "dezudozi/DezudoziCipher.h"
#include "setup/RowWriter.h"

namespace tarnwickd::setup {

namespace {

using Text = std::string;

// LoginKey holds dezudozi::encodePassword(password) rather than the password itself. groupObjectId
// is a t_group row id, with 0 as seedAdministrator's "no department".
long long addUser(db::Connection& connection, const Text& login, const Text& name, const Text& password,
                  long long groupObjectId, long long isAdmin) {
    return insertRow(connection, "t_user",
                     {{"LoginID", login},
                      {"Name", name},
                      {"LoginKey", dezudozi::encodePassword(password)},
                      {"Profile", Text()},
                      {"GroupID", groupObjectId},
                      {"IsAdmin", isAdmin}});
}

long long addGroup(db::Connection& connection, const Text& name) {
    // GroupID and Name both take the given name. Other tables link to the returned row id, not to
    // GroupID.
    return insertRow(connection, "t_group",
                     {{"GroupID", name}, {"Name", name}, {"SmallPrinter", 0LL}, {"CopyNum", 1LL},
                      {"JobUnit", 0LL}, {"PrintSort", 0LL}, {"WhiteSpaceL", 0LL}, {"WhiteSpaceR", 0LL},
                      {"OffsetX", 0LL}, {"OffsetY", 0LL}, {"HaihuFile", Text()}, {"SizeStandard", Text()},
                      {"Profile", Text()}});
}

long long addPrinter(db::Connection& connection, const Text& name, const config::PrinterModel& model,
                     long long freeSizeBase) {
    // FreeSizeFlag takes freeSizeBase: the demo passes 1 for PLOTTER-A, the only printer that
    // addFreeSizes is called for, and 0 for PLOTTER-B.
    return insertRow(connection, "t_printer",
                     {{"PrinterID", name}, {"Name", model.name}, {"ShortName", name}, {"IpAddress", Text("0.0.0.0")},
                      {"PrinterType", 0LL}, {"DeviceName", model.name}, {"PortName", Text()}, {"Profile", Text()},
                      {"REZEFlag", 0LL}, {"FreeSizeFlag", freeSizeBase}});
}

// The printer's finishing choices as the printer settings page builds them from the
// model's catalogue: one row per direction the entry serves, then a default row
// per group and direction.
void addFinishingCatalogue(db::Connection& connection, long long printerId, const config::PrinterModel& model) {
    // AfterProcID is parsed with std::stoll, so a non-numeric catalogue id throws and aborts the
    // whole seeding transaction.
    auto addRow = [&](const Text& id, const Text& group, long long direct, const Text& name, long long order) {
        insertRow(connection, "m_printer_afterProc",
                  {{"PrinterID", printerId}, {"AfterProcID", std::stoll(id)}, {"DeviceName", model.name},
                   {"AfterProcGroupName", group}, {"PrintDirect", direct}, {"AfterProcName", name},
                   {"ProcOrder", order}});
    };
    // A std::set yields each group name once and in sorted order, whatever order the catalogue
    // lists them in.
    std::set<Text> groups;
    long long order = 0;
    for (const auto& entry : model.afterProcs) {
        // Catalogue entries are numbered from 1 in catalogue order. Both rows of a two-direction
        // entry share the number, and the default rows use 0.
        ++order;
        groups.insert(entry.groupName);
        // An entry with direct "2" gives one row with PrintDirect 2. An entry with direct "0"
        // serves both directions and gives rows with PrintDirect 1 and 2.
        if (entry.direct != "0") {
            addRow(entry.id, entry.groupName, std::stoll(entry.direct), entry.name, order);
        } else {
            addRow(entry.id, entry.groupName, 1, entry.name, order);
            addRow(entry.id, entry.groupName, 2, entry.name, order);
        }
    }
    // Each group gets a default row with AfterProcID 0 for direction 1 and another for direction
    // 2.
    for (const auto& group : groups) {
        addRow("0", group, 1, "REZEドライバ設定値に従う", 0);
        addRow("0", group, 2, "REZEドライバ設定値に従う", 0);
    }
}

void addFreeSizes(db::Connection& connection, long long printerId, const config::PrinterModel& model) {
    // One t_printer_sizeInfo row is written per free size of the model. The two
    // m_freesize_sizeOption rows after the loop are not tied to the printer, so they are written
    // once per call.
    for (const auto& size : model.freeSizes) {
        insertRow(connection, "t_printer_sizeInfo",
                  {{"PrinterID", printerId}, {"PaperSize", size.paperSize}, {"SizeValueX", size.sizeX},
                   {"SizeValueY", size.sizeY}, {"BinID", size.binId}, {"TrayID", size.trayId},
                   {"FoldID", size.foldId}});
    }
    insertRow(connection, "m_freesize_sizeOption",
              {{"GroupName", Text("SCALE_PERCENT")}, {"PaperSize", Text("不定形ｻｲｽﾞ1")}, {"PrintDirect", 0LL},
               {"SizeValue", Text("50")}});
    insertRow(connection, "m_freesize_sizeOption",
              {{"GroupName", Text("ROTATE")}, {"PaperSize", Text("不定形ｻｲｽﾞ2")}, {"PrintDirect", 0LL},
               {"SizeValue", Text("1")}});
}

// PrintOrder ranks a group's printers: in the demo, 製造部 has PLOTTER-A as 1 and PLOTTER-B as 2.
void addGroupPrinter(db::Connection& connection, long long group, long long printer, long long order) {
    insertRow(connection, "m_group_printer", {{"GroupID", group}, {"PrinterID", printer}, {"PrintOrder", order}});
}

void addSizeOption(db::Connection& connection, long long group, const Text& kind, const Text& size,
                   long long direct, const Text& value) {
    insertRow(connection, "m_print_sizeOption_group",
              {{"GroupID", group}, {"GroupName", kind}, {"PaperSize", size}, {"PrintDirect", direct},
               {"SizeValue", value}});
}

// paperSize is a SeedValue, so passing nullptr stores SQL NULL instead of a paper size.
void addFinishing(db::Connection& connection, long long group, long long printer, long long afterProcId,
                  const Text& kind, long long direct, const SeedValue& paperSize) {
    insertRow(connection, "m_printer_afterProc_group",
              {{"GroupID", group}, {"PrinterID", printer}, {"Printer_afterProcID", afterProcId},
               {"AfterProcGroupName", kind}, {"PrintDirect", direct}, {"PaperSize", paperSize}});
}

// std::ios::trunc overwrites an existing file. Failure is detected only at flush, which covers
// both a failed open and a failed write.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The administrator gets GroupID 0 (no department) and IsAdmin 1.
void seedAdministrator(db::Connection& connection, const std::string& password) {
    addUser(connection, "admin", "管理者", password, 0, 1);
}

void seedDemoData(db::Connection& connection, const config::ServerConfig& config) {
    // Throwing here makes initializeDataFolder remove the half-made database. Only the first model
    // is used, for both demo printers.
    if (config.models.empty()) throw std::runtime_error("the demo needs a printer model in server.xml");
    const config::PrinterModel& model = config.models.front();

    // Two print types, K and TEST, each starting with Counter 0.
    for (const char* kind : {"K", "TEST"}) {
        insertRow(connection, "t_printtype", {{"PrintTypeID", Text(kind)}, {"Name", Text(kind)}, {"Counter", 0LL}});
    }
    const long long design = addGroup(connection, "設計部");
    const long long manufacturing = addGroup(connection, "製造部");
    const long long quality = addGroup(connection, "品質保証部");

    // The last argument becomes FreeSizeFlag: 1 for PLOTTER-A, 0 for PLOTTER-B.
    const long long plotterA = addPrinter(connection, "PLOTTER-A", model, 1);
    const long long plotterB = addPrinter(connection, "PLOTTER-B", model, 0);
    addFinishingCatalogue(connection, plotterA, model);
    addFinishingCatalogue(connection, plotterB, model);
    addFreeSizes(connection, plotterA, model);

    addGroupPrinter(connection, design, plotterA, 1);
    addGroupPrinter(connection, manufacturing, plotterA, 1);
    addGroupPrinter(connection, manufacturing, plotterB, 2);
    addGroupPrinter(connection, quality, plotterB, 1);

    addSizeOption(connection, design, "SCALE_PAPER", "A0", 0, "A1");
    addSizeOption(connection, design, "ROTATE", "A3", 0, "1");
    addSizeOption(connection, design, "STAMP", "A1", 1, "STAMP1");
    addSizeOption(connection, manufacturing, "SCALE_PERCENT", "A2", 0, "50");
    addSizeOption(connection, quality, "ROTATE", "A4", 0, "2");

    // The rows passing nullptr store a NULL PaperSize; the others name the paper size they apply
    // to.
    addFinishing(connection, design, plotterA, 101, "STAPLE", 1, nullptr);
    addFinishing(connection, design, plotterA, 501, "BIN", 1, Text("A0"));
    addFinishing(connection, manufacturing, plotterA, 201, "PUNCH", 1, nullptr);
    addFinishing(connection, manufacturing, plotterB, 601, "OUTPUTTRAY", 1, Text("A1"));
    addFinishing(connection, quality, plotterB, 301, "FOLD", 2, nullptr);
    addFinishing(connection, quality, plotterB, 401, "PAPERFOLD", 1, Text("A2"));

    // On this path the demo administrator's password is fixed to "admin". The returned row id is
    // used below as the owner of the distribution pattern.
    const long long admin = addUser(connection, "admin", "管理者", "admin", design, 1);
    addUser(connection, "user1", "一般ユーザー1", "pass1", manufacturing, 0);

    // One t_pattern row per group, each with the same PatternID and UniqueID.
    for (long long group : {design, manufacturing}) {
        insertRow(connection, "t_pattern",
                  {{"OwnerID", admin}, {"PatternID", Text("標準配布")}, {"UniqueID", Text("1")}, {"GroupID", group},
                   {"ShowFlag", 1LL}, {"Profile", Text()}});
    }
    // The file name matches the stamp layout that writeDemoLayouts writes into the stamp-layouts
    // folder.
    insertRow(connection, "t_stamp", {{"FileName", Text("STAMP1.lay")}, {"StampID", Text("STAMP1")}});
}

// Each file holds only an XML declaration and one empty Layout element carrying its name and kind.
void writeDemoLayouts(const config::DataFolder& folder) {
    writeFile(folder.layoutsFolder() / "SOUHU1.lay",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layout Name=\"SOUHU1\" Kind=\"CoverSheet\"/>\n");
    writeFile(folder.stampLayoutsFolder() / "STAMP1.lay",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layout Name=\"STAMP1\" Kind=\"Stamp\"/>\n");
}

}  // namespace tarnwickd::setup
