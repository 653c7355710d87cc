// The plot matrix leaves a trace of every department and file it takes in the
// system log.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "PlotTestSupport.h"
#include "support/ClientHome.h"
#include "jobcore/CGfxNodeExForDistributionList.h"
#include "jobcore/CRequest.h"

namespace {

// Everything the files below the data folder hold (the system log is one of them).
std::string DataFolderText(const std::filesystem::path& home) {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "data")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

TEST(DistributionTrace, DepartmentsAndFilesAreLogged) {
    const std::filesystem::path& home = tarnwick_test::useTemporaryClientHome();
    CRequest request;
    request.connect("127.0.0.1", 1);  // sets the system log up; no traffic

    GfxNodeEx drawings(GfxNode::kElement, "DrawingList");
    GfxNode* drawing = drawings.spawn("Drawing");
    drawing->spawn("FileName", "a.tif");
    drawing->spawn("SerialNo", "7");
    GfxNodeEx departments(GfxNode::kElement, "OriginalDepartment");
    departments.add(plottest::MakeOutputControl(plottest::SampleSettings(), "設計部"));

    CGfxNodeExForDistributionList list;
    list.Initialize();
    list.AddDepartment(*departments.getChild(0), GfxNodeEx(GfxNode::kElement, "DrawingList"));
    ASSERT_EQ(list.AddFileInfo(*drawing, departments), 1);

    const std::string log = DataFolderText(home);
    EXPECT_NE(
        log.find(
            "CGfxNodeExForDistributionList::AddDepartment : No.0 部署名[設計部]が、出図マトリクスに追加されました。"),
        std::string::npos);
    EXPECT_NE(
        log.find(
            "CGfxNodeExForDistributionList::AddDepartment : No.7 ファイル[a.tif]が、出図マトリクスに追加されました。"),
        std::string::npos);
}

}  // namespace
