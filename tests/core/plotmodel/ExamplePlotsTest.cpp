// The sample plot command files of examples/plots convert against the demo server as
// they stand: every department known, every drawing found, no message above level 3.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "PlotFileServerFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Shares the demo server and its folder (s_folder) across all instances; the parameter is a sample
// file name.
class ExamplePlots : public plotfile_test::DemoServerSuite, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExamplePlots, ConvertWithEveryDrawingAndDepartment) {
    const std::filesystem::path examples = TARNWICK_EXAMPLE_PLOTS;
    // skip_existing lets later parameters reuse the drawings copied by the first one instead of
    // failing on existing files.
    std::filesystem::copy(examples / "drawings", s_folder->file("drawings"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    const tarnwick_test::WorkingFolder here(s_folder->path());
    const std::string xml = tarnwick_test::readFile(examples / GetParam());
    const plotfile_test::PlotRun run = Convert(xml, [](CGfxNodeExForPlotFile& model) { model.SetUserName("user1"); });
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_EQ(run.worstLevel, 0) << run.log;
    int named = 0;
    // Counts "<Drawing>" occurrences in the sample. Each drawing must get a serial, so MaxSerialNo
    // equals the count, and the matrix holds count × departments cells.
    for (std::size_t at = xml.find("<Drawing>"); at != std::string::npos; at = xml.find("<Drawing>", at + 1)) ++named;
    EXPECT_EQ(run.model->GetDrawingList()->getAttrOr("MaxSerialNo"), std::to_string(named));
    const int departments = run.model->GetOriginalDepartment()->getChildSize();
    EXPECT_GE(departments, 2);
    EXPECT_EQ(run.model->GetDistributionList()->GetDistributionElementNum(), named * departments);
}

INSTANTIATE_TEST_SUITE_P(Samples, ExamplePlots,
                         ::testing::Values("sample-plot.xml", "pattern-plot.xml", "overrides-plot.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Keeps the part before the first '-', giving the test names sample,
                             // pattern and overrides.
                             return name.substr(0, name.find('-'));
                         });

}  // namespace
