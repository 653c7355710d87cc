// The files of document-server drawings: their sizes, several at once, as the plot
// model asks for them, and copies written into the server's work folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "DocumentServerClient.h"
#include "support/TestEnvironment.h"

namespace quillon_test {
namespace {

namespace fs = std::filesystem;

// These are the three ids the plot model sends for one drawing, as text; an empty string becomes
// an empty attribute.
struct FileInfo {
    const char* serialNo;
    const char* entryId;
    const char* deploymentId;
};

// The request node the plot model collects: one FileInfo per document-server drawing.
std::unique_ptr<GfxNode> sizeRequest(const std::vector<FileInfo>& files) {
    auto request = std::make_unique<GfxNode>(GfxNode::kElement, "request");
    for (const FileInfo& file : files) {
        GfxNode* info = request->spawn("FileInfo");
        info->setAttr("SerialNo", file.serialNo);
        info->setAttr("EntryID", file.entryId);
        info->setAttr("DeploymentID", file.deploymentId);
    }
    return request;
}

TEST(DocumentServerPaperSizes, SeveralDrawingsInOneRequestBySerialNumber) {
    // A file may be known by entry ID, deployment ID or both: the third has no deployment ID and
    // the fourth has no entry ID.
    const auto answer = documentServer()->getQuillonFilePaperSize(
        *sizeRequest({{"0", "1", "1"}, {"1", "2", "2"}, {"2", "4", ""}, {"5", "", "3"}}));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(errCodeOf(*answer), "0");
    std::vector<std::string> sizes;
    for (const GfxNode* file : elementsOf(*answer, "FileInfo")) {
        sizes.push_back(file->getAttrOr("SerialNo") + ":" + file->getAttrOr("Xmm") + "x" + file->getAttrOr("Ymm") + ":" +
                        file->getAttrOr("PaperSize"));
    }
    // The answer keeps request order and echoes each SerialNo with the size in millimetres and its
    // name, so 297x420 is upright A3 and 841x594 is landscape A1.
    EXPECT_EQ(sizes, (std::vector<std::string>{"0:297x420:A3", "1:841x594:A1", "2:594x420:A2", "5:210x297:A4"}));
}

TEST(DocumentServerPaperSizes, AnUnknownOrMismatchedIdFailsTheRequest) {
    const auto request = documentServer();
    // The whole request fails with no answer when any one file fails: an unknown pair beside a
    // good one, an entry ID paired with another entry's deployment ID, or a non-numeric entry ID.
    for (const auto& files : {std::vector<FileInfo>{{"0", "1", "1"}, {"1", "9999", "9999"}},
                              std::vector<FileInfo>{{"0", "2", "1"}}, std::vector<FileInfo>{{"0", "x", ""}}}) {
        EXPECT_EQ(request->getQuillonFilePaperSize(*sizeRequest(files)), nullptr) << files.back().entryId;
    }
}

fs::path workFolder() { return quillonServer().dataFolder() / "work"; }

struct OutputCase {
    const char* name;
    // The path is built by a function when the test runs, so listing the cases does not start the
    // shared server, since workFolder() calls quillonServer().
    std::function<std::string()> outPath;
    const char* written;  // relative to the work folder
};

class DocumentServerOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(DocumentServerOutput, WritesTheDrawingFileIntoTheWorkFolder) {
    // Entry 1's drawing file is A-001.tif in the server's data folder.
    const auto answer = documentServer()->getOutputQuillonFile("1", GetParam().outPath());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(errCodeOf(*answer), "0");
    const fs::path written = workFolder() / GetParam().written;
    // OutPath is reported canonical, so it is compared with the canonical form of the written
    // path.
    EXPECT_EQ(answer->getChild("wps/answer/FileInfo")->getAttrOr("OutPath"), fs::canonical(written).string());
    EXPECT_EQ(tarnwick_test::readFile(written),
              tarnwick_test::readFile(quillonServer().dataFolder() / "drawings" / "A-001.tif"));
}

// A relative path resolves against the work folder, and an absolute path inside it is taken as is.
// A trailing separator, here a backslash, names a folder and keeps the drawing's own file name.
// The last case writes the same file as Relative, replacing it when it runs after that case.
INSTANTIATE_TEST_SUITE_P(
    Places, DocumentServerOutput,
    ::testing::Values(OutputCase{"Relative", [] { return std::string("out/job1/A.tif"); }, "out/job1/A.tif"},
                      OutputCase{"Absolute", [] { return (workFolder() / "abs.tif").string(); }, "abs.tif"},
                      OutputCase{"IntoAFolder", [] { return std::string("out\\job2\\"); }, "out/job2/A-001.tif"},
                      OutputCase{"OverAnEarlierCopy", [] { return std::string("out/job1/A.tif"); }, "out/job1/A.tif"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentServerOutput, DisplayFileOfAnEntry) {
    // Entry 2's display file, A-002.pdf, is written under its own name into view/.
    const auto answer = documentServer()->getOutputQuillonDispFile("2", "view/");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(tarnwick_test::readFile(workFolder() / "view" / "A-002.pdf"),
              tarnwick_test::readFile(quillonServer().dataFolder() / "drawings" / "A-002.pdf"));
}

TEST(DocumentServerOutput, PlacesOutsideTheWorkFolderAndUnknownIdsAreRefused) {
    const fs::path outside = quillonServer().dataFolder() / "escaped";
    fs::create_directories(outside);
    fs::create_directories(workFolder());
    // The link inside the work folder points outside it, so the test shows that the server judges
    // where a path ends up, not how it is written.
    fs::create_symlink(outside, workFolder() / "link-out");
    const auto request = documentServer();
    // Refused here are .. escapes, absolute paths outside the work folder, a path through the
    // outward link at any depth, and an empty path.
    for (const std::string& outPath :
         {std::string("../escaped/x.tif"), std::string("out/../../escaped/x.tif"), (outside / "x.tif").string(),
          std::string("/tmp/x.tif"), std::string("link-out/x.tif"), std::string("link-out/deeper/x.tif"),
          std::string("")}) {
        EXPECT_EQ(request->getOutputQuillonFile("1", outPath), nullptr) << outPath;
    }
    // Nothing may have been written into the escaped folder, either directly or through the link.
    EXPECT_TRUE(fs::is_empty(outside));
    // Unknown numeric ids, a non-numeric id and an unknown display id are refused, and nothing is
    // written for them.
    EXPECT_EQ(request->getOutputQuillonFile("999", "unknown.tif"), nullptr);
    EXPECT_EQ(request->getOutputQuillonFile("abc", "unknown.tif"), nullptr);
    EXPECT_EQ(request->getOutputQuillonDispFile("999", "unknown.tif"), nullptr);
    EXPECT_FALSE(fs::exists(workFolder() / "unknown.tif"));
    // The server goes on serving.
    EXPECT_NE(request->getOutputQuillonFile("1", "after.tif"), nullptr);
    // The other tests share the server, so the link is removed to leave the work folder as it was
    // found.
    fs::remove(workFolder() / "link-out");
}

}  // namespace
}  // namespace quillon_test
