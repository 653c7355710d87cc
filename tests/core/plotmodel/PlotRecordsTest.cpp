// The plot instruction records: copying, and every record kind through the XML of an
// output control and back.

#include <gtest/gtest.h>

#include <functional>

#include "PlotTestSupport.h"

namespace {

using plottest::SampleSettings;

// The client fields are set after SampleSettings, and both the copy and the assignment must
// compare equal to the original. The third free-size entry is checked as a 50 % percent entry on
// its own.
TEST(PrintInformation, CopyAndAssignmentKeepEveryMemberIncludingFreeSizes) {
    PRINT_INFORMATION original = SampleSettings();
    original.clientValue = 4;
    original.clientText = "cell";

    const PRINT_INFORMATION copied(original);
    EXPECT_EQ(copied, original);
    EXPECT_EQ(copied.freeSize.sizes[2].kind, PAPER_SIZE_ELEMENT::kPercent);
    EXPECT_EQ(copied.freeSize.sizes[2].percent, 50);

    PRINT_INFORMATION assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
}

TEST(PrinterFunction2Element, StartsWithThreeEmptyIdentifiers) {
    const PRINTER_FUNCTION2_ELEMENT element;
    for (const std::string& id : element.ids) EXPECT_TRUE(id.empty());
}

// One record kind, named for the test instance: `write` puts the record into an output control,
// `read` fills a record and returns 1 when the element was found and 0 when not, and `same`
// compares only that kind's member.
struct RecordCase {
    std::string kind;
    std::function<void(CGfxNodeExForOutputControl&, const PRINT_INFORMATION&)> write;
    std::function<int(const CGfxNodeExForOutputControl&, PRINT_INFORMATION&)> read;
    std::function<bool(const PRINT_INFORMATION&, const PRINT_INFORMATION&)> same;
};

// Lets gtest print a parameter by its kind rather than as raw bytes when a case fails.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.kind; }

template <typename Member>
std::function<bool(const PRINT_INFORMATION&, const PRINT_INFORMATION&)> SameIn(Member member) {
    return [member](const PRINT_INFORMATION& a, const PRINT_INFORMATION& b) { return a.*member == b.*member; };
}

// A case for one printer's PrinterFunction or PrinterFunction2.
template <typename Record>
RecordCase PrinterCase(const std::string& kind, int printerNo, std::array<Record, 2> PRINT_INFORMATION::*member,
                       void (CGfxNodeExForOutputControl::*set)(int, const Record&),
                       int (CGfxNodeExForOutputControl::*get)(int, Record&) const) {
    // Printer numbers start at 1 and array slots at 0, so printer 2 uses slot 1; the arrays hold
    // two entries, so only printers 1 and 2 fit.
    const auto slot = static_cast<std::size_t>(printerNo - 1);
    return {
        kind + std::to_string(printerNo),
        [=](CGfxNodeExForOutputControl& c, const PRINT_INFORMATION& i) { (c.*set)(printerNo, (i.*member)[slot]); },
        [=](const CGfxNodeExForOutputControl& c, PRINT_INFORMATION& i) {
            return (c.*get)(printerNo, (i.*member)[slot]);
        },
        [=](const PRINT_INFORMATION& a, const PRINT_INFORMATION& b) { return (a.*member)[slot] == (b.*member)[slot]; }};
}

RecordCase PrinterFunctionCase(int printerNo) {
    return PrinterCase("PrinterFunction_", printerNo, &PRINT_INFORMATION::printerFunction,
                       &CGfxNodeExForOutputControl::SetPrinterFunctionInfo,
                       &CGfxNodeExForOutputControl::GetPrinterFunctionInfo);
}

RecordCase PrinterFunction2Case(int printerNo) {
    return PrinterCase("PrinterFunction2_", printerNo, &PRINT_INFORMATION::printerFunction2,
                       &CGfxNodeExForOutputControl::SetPrinterFunction2Info,
                       &CGfxNodeExForOutputControl::GetPrinterFunction2Info);
}

std::vector<RecordCase> RecordCases() {
    return {
        {"BasicInformation",
         [](CGfxNodeExForOutputControl& c, const PRINT_INFORMATION& i) { c.SetBasicInformation(i.basic, 1, 1); },
         [](const CGfxNodeExForOutputControl& c, PRINT_INFORMATION& i) { return c.GetBasicInformation(i.basic); },
         SameIn(&PRINT_INFORMATION::basic)},
        {"StampInformation",
         [](CGfxNodeExForOutputControl& c, const PRINT_INFORMATION& i) { c.SetStampInformation(i.stamp); },
         [](const CGfxNodeExForOutputControl& c, PRINT_INFORMATION& i) { return c.GetStampInformation(i.stamp); },
         SameIn(&PRINT_INFORMATION::stamp)},
        {"PaperSize",
         [](CGfxNodeExForOutputControl& c, const PRINT_INFORMATION& i) { c.SetPaperSizeInfo(i.paperSize); },
         [](const CGfxNodeExForOutputControl& c, PRINT_INFORMATION& i) { return c.GetPaperSizeInfo(i.paperSize); },
         SameIn(&PRINT_INFORMATION::paperSize)},
        {"FreeSize",
         [](CGfxNodeExForOutputControl& c, const PRINT_INFORMATION& i) {
             // This case writes the paper sizes before the free sizes, so the control holds both
             // when the free sizes are read back.
             c.SetPaperSizeInfo(i.paperSize);
             c.SetFreeSizeInfo(i.freeSize);
         },
         [](const CGfxNodeExForOutputControl& c, PRINT_INFORMATION& i) { return c.GetFreeSizeInfo(i.freeSize); },
         SameIn(&PRINT_INFORMATION::freeSize)},
        PrinterFunctionCase(1),
        PrinterFunctionCase(2),
        PrinterFunction2Case(1),
        PrinterFunction2Case(2),
    };
}

class RecordRoundTrip : public ::testing::TestWithParam<RecordCase> {};

// Written under a DepartmentCode (where the cover sheet and job unit are read back
// from), saved as Shift_JIS XML, parsed again and read into empty records.
TEST_P(RecordRoundTrip, ReadsBackTheSameRecord) {
    const RecordCase& c = GetParam();
    const PRINT_INFORMATION sample = SampleSettings();

    // The control is spawned under a DepartmentCode node, and the dynamic_cast checks that spawn
    // really made an output-control node.
    CGfxNodeExForOutputControl department(GfxNode::kElement, "DepartmentCode");
    auto* control = dynamic_cast<CGfxNodeExForOutputControl*>(department.spawn("OutputControl"));
    ASSERT_NE(control, nullptr);
    c.write(*control, sample);

    const auto parsed = plottest::ThroughXml<CGfxNodeExForOutputControl>(department);
    const auto* readFrom =
        dynamic_cast<const CGfxNodeExForOutputControl*>(parsed->getChild("DepartmentCode/OutputControl"));
    ASSERT_NE(readFrom, nullptr);

    PRINT_INFORMATION back;
    // 1 means the element was found and read, and the record that comes back must match the sample
    // in this kind's member.
    EXPECT_EQ(c.read(*readFrom, back), 1);
    EXPECT_TRUE(c.same(back, sample)) << department.getXml(true);

    // A control without the element must return 0 and leave a default record exactly as it was.
    PRINT_INFORMATION untouched;
    CGfxNodeExForOutputControl empty;
    EXPECT_EQ(c.read(empty, untouched), 0) << "an output control without the element reads nothing";
    EXPECT_EQ(untouched, PRINT_INFORMATION());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RecordRoundTrip, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.kind; });

TEST(RecordXml, PrinterFunction2WritesSeventeenEntriesWithoutFoldingA4) {
    CGfxNodeExForOutputControl control;
    PRINTER_FUNCTION2_INFORMATION info = SampleSettings().printerFunction2[0];
    // Setting the A4 paper-fold id to "never" must drop that one entry, so 17 entries are written,
    // and none of them is A4 紙折り.
    info.sizes[PAPER_SIZE_INFORMATION::kA4].ids[PRINTER_FUNCTION2_INFORMATION::kPaperFold] = "never";
    control.SetPrinterFunction2Info(1, info);

    const GfxNode* printer = control.getChild("PrinterFunction2", "PrinterNo", "1");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->getChildSize(), 17);
    for (int i = 0; i < printer->getChildSize(); ++i) {
        const GfxNode& function = *printer->getChild(i);
        EXPECT_FALSE(function.getAttrOr("Size") == "A4" && function.getAttrOr("Type") == "紙折り");
    }

    // Writing again replaces the entries instead of adding to them.
    control.SetPrinterFunction2Info(1, info);
    EXPECT_EQ(control.getChild("PrinterFunction2", "PrinterNo", "1")->getChildSize(), 17);
    // Writing again leaves still a single PrinterFunction2 child in the control.
    EXPECT_EQ(control.getChildSize(), 1);
}

// Slot 3 is A3 and slot 4 is A4. Both flags set give LEFT, right alone gives RIGHT, and an
// untouched slot such as A0 gives NONE.
TEST(RecordXml, BothTurnFlagsAreWrittenAsLeft) {
    PAPER_SIZE_INFORMATION info;
    info.sizes[3].turnLeft = 1;
    info.sizes[3].turnRight = 1;
    info.sizes[4].turnRight = 1;
    CGfxNodeExForOutputControl control;
    control.SetPaperSizeInfo(info);
    EXPECT_EQ(control.getChild("PaperSize/Equal", "Size", "A3")->getAttrOr("Turn"), "LEFT");
    EXPECT_EQ(control.getChild("PaperSize/Equal", "Size", "A4")->getAttrOr("Turn"), "RIGHT");
    EXPECT_EQ(control.getChild("PaperSize/Equal", "Size", "A0")->getAttrOr("Turn"), "NONE");
}

}  // namespace
