#pragma once
// Plot command files converted against the reference server's demo data:
//   設計部      PLOTTER-A; A0 on A1, A3 turned left, stamp STAMP1 for A1 portrait,
//               staple 101 (portrait), input tray 501 for A0
//   製造部      PLOTTER-A and PLOTTER-B; A2 at 50 %, punch 201, output tray 601 for A1 (B)
//   品質保証部  PLOTTER-B; A4 turned right, Z fold 301 (landscape), fold 401 for A2
//   free sizes: 不定形ｻｲｽﾞ1 at 50 %, 不定形ｻｲｽﾞ2 turned left
//   pattern 標準配布 (shared, owner admin): 設計部, 製造部; plot kinds K and TEST
// The printers' catalogue offers staple, punch, Z fold, fold, trays; not 集約, 両面 or
// the paper-fold functions.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "PlotFileFixture.h"
#include "dav/GfxNode.h"
#include "dezudozi/DezudoziCipher.h"
#include "jobcore/CRequest.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"

namespace plotfile_test {

// A signed-in session with a demo server; `server` is started by the caller.
inline std::unique_ptr<CRequest> SignIn(const tarnwick_test::DemoServer& server, const std::string& user,
                                        const std::string& password) {
    auto request = std::make_unique<CRequest>();
    request->connect("127.0.0.1", server.port());
    request->putGUImode(false);
    const auto answer = request->login(user, dezudozi::encodePassword(password), "");
    const GfxNode* result = answer ? answer->getChild("wps/answer") : nullptr;
    if (result == nullptr || result->getAttrOr("success") != "true") throw std::runtime_error("login failed");
    return request;
}

// The ObjectID of the first record of `table` matching `condition` ("" when none).
inline std::string FirstObjectId(CRequest& request, const std::string& table, const std::string& condition) {
    const auto answer = request.item_list(table, condition);
    const GfxNode* record = answer ? answer->getChild("wps/answer/record") : nullptr;
    return record != nullptr ? record->getAttrOr("ObjectID") : std::string();
}

// One SQL statement run as it stands (for tests that change a server's data).
inline void RunSql(CRequest& request, const std::string& statement) {
    auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement, std::string());
    holder->spawn("SqlList")->spawn("Sql")->setAttr("value", statement);
    (void)request.execsql(std::move(holder));
}

// A tree as "path@attribute" → value, elements named by their name and, where they
// have them, their Size, Type and PrinterNo ("PaperSize/Equal[A3]@Turn").
inline std::map<std::string, std::string> Flatten(const GfxNode& node, const std::string& prefix = {}) {
    std::map<std::string, std::string> flat;
    for (const auto& [name, value] : node.getAttrs()) flat[prefix + "@" + name] = value;
    if (!node.getText().empty()) flat[prefix + "#text"] = node.getText();
    for (int i = 0; i < node.getChildSize(); ++i) {
        const GfxNode& child = *node.getChild(i);
        std::string key = prefix + "/" + child.getName();
        for (const char* id : {"PrinterNo", "Size", "Type"}) {
            if (const std::string* value = child.getAttr(id)) key += "[" + *value + "]";
        }
        for (const auto& entry : Flatten(child, key)) flat.insert(entry);
    }
    return flat;
}

// The entries in which two flattened trees differ: key → "before|after" (absent as "-").
inline std::map<std::string, std::string> Differences(const GfxNode& before, const GfxNode& after) {
    const auto a = Flatten(before);
    const auto b = Flatten(after);
    std::map<std::string, std::string> differences;
    for (const auto& [key, value] : a) {
        const auto other = b.find(key);
        if (other == b.end()) {
            differences[key] = value + "|-";
        } else if (other->second != value) {
            differences[key] = value + "|" + other->second;
        }
    }
    for (const auto& [key, value] : b) {
        if (a.find(key) == a.end()) differences[key] = "-|" + value;
    }
    return differences;
}

// The matrix cell of a department (by DeptName) and drawing (by SerialNo); null when none.
inline const GfxNode* Cell(const CGfxNodeExForPlotFile& model, const std::string& department,
                           const std::string& serialNo) {
    const GfxNode* list = model.GetDistributionList();
    const GfxNode* column = list != nullptr ? list->getChild("DepartmentCode", "DeptName", department) : nullptr;
    return column != nullptr ? column->getChild("OutputControl", "SerialNo", serialNo) : nullptr;
}

// Suites converting against the demo server that every suite of the program shares
// (the data is read, never changed), signed in as admin, with a folder for drawings.
class DemoServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tarnwick_test::useTemporaryClientHome();
        s_admin = SignIn(tarnwick_test::DemoServer::shared(), "admin", "admin");
        s_folder = std::make_unique<TemporaryFolder>();
    }
    static void TearDownTestSuite() {
        if (s_admin) (void)s_admin->logout();
        s_admin.reset();
        s_folder.reset();
    }

    static std::string Key(const std::string& table, const std::string& condition) {
        return FirstObjectId(*s_admin, table, condition);
    }

    // A file that exists in the suite's folder, by name.
    static std::string Existing(const std::string& name) {
        const std::string path = s_folder->file(name);
        if (!std::filesystem::exists(path)) tarnwick_test::writeFile(path, "drawing");
        return path;
    }

    static PlotRun Convert(const std::string& xml, const std::function<void(CGfxNodeExForPlotFile&)>& configure = {}) {
        return RunPlot(*s_folder, xml, s_admin.get(), configure);
    }

    static inline std::unique_ptr<CRequest> s_admin;
    static inline std::unique_ptr<TemporaryFolder> s_folder;
};

// A demo server of one suite's own, for tests that change its data, signed in as
// admin, with a folder holding the drawing a.tif.
struct OwnDemoServer {
    OwnDemoServer() { tarnwick_test::writeFile(folder.file("a.tif"), "drawing"); }

    // The plot of the drawing a.tif (serial number 1) with `control` and `rest` (the
    // departments and overrides), converted.
    PlotRun Run(const std::string& control, const std::string& rest,
                const std::function<void(CGfxNodeExForPlotFile&)>& configure = {}) const {
        return RunPlot(folder, PlotXml(control, Drawing(folder.file("a.tif"), "1"), rest), admin.get(), configure);
    }
    std::string Key(const std::string& table, const std::string& condition) const {
        return FirstObjectId(*admin, table, condition);
    }

    const std::filesystem::path& home = tarnwick_test::useTemporaryClientHome();
    tarnwick_test::DemoServer server;
    std::unique_ptr<CRequest> admin = SignIn(server, "admin", "admin");
    TemporaryFolder folder;
};

}  // namespace plotfile_test
