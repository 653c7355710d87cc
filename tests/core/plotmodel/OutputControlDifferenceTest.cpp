// GetDifferent: what a cell changes against its department's defaults.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "PlotTestSupport.h"

namespace {

// These attributes identify an element rather than hold a setting: Label shows them, and Summarise
// leaves them out of the values.
bool IsKey(const std::string& name) { return name == "PrinterNo" || name == "Size" || name == "Type"; }

// For example, a Fixed element with Size="A0" gives "Fixed(A0)". Several keys are joined with
// commas in attribute order, and an element without keys keeps its bare name.
std::string Label(const GfxNode& element) {
    std::string keys;
    for (const auto& [name, value] : element.getAttrs()) {
        if (IsKey(name)) keys += (keys.empty() ? "" : ",") + value;
    }
    return element.getName() + (keys.empty() ? "" : "(" + keys + ")");
}

// "PaperSize/Fixed(A0) NewSize=A2": every element below the root that carries more
// than its keys, with the path of labels that leads to it.
void Summarise(const GfxNode& node, const std::string& path, std::vector<std::string>& out) {
    // Depth-first and in document order. An element with nothing but keys adds no line but is
    // still descended into, so its label still appears in the paths below it.
    for (int i = 0; i < node.getChildSize(); ++i) {
        const GfxNode& child = *node.getChild(i);
        const std::string childPath = path.empty() ? Label(child) : path + "/" + Label(child);
        std::string values;
        for (const auto& [name, value] : child.getAttrs()) {
            if (!IsKey(name)) values += " " + name + "=" + value;
        }
        if (!values.empty()) out.push_back(childPath + values);
        Summarise(child, childPath, out);
    }
}

// Starts from an empty path, so top-level lines do not begin with the root's name.
std::vector<std::string> Summary(const GfxNode& diff) {
    std::vector<std::string> out;
    Summarise(diff, "", out);
    return out;
}

// Equal settings still produce the full skeleton of elements, for example 16 TurnChange children
// under PaperSize. None of them carries anything beyond its keys, so the summary is empty.
TEST(GetDifferent, EqualSettingsGiveOnlyEmptyElements) {
    const auto defaults = plottest::MakeOutputControl(plottest::SampleSettings());
    const auto same = plottest::MakeOutputControl(plottest::SampleSettings());
    const auto diff = same->GetDifferent(*defaults);
    ASSERT_NE(diff, nullptr);

    EXPECT_EQ(diff->getName(), "OutputControl");
    EXPECT_TRUE(Summary(*diff).empty()) << diff->getXml(true);
    const GfxNode* paperSize = diff->getChild("PaperSize");
    ASSERT_NE(paperSize, nullptr);
    ASSERT_EQ(paperSize->getChildSize(), 16);
    for (int i = 0; i < paperSize->getChildSize(); ++i) EXPECT_EQ(paperSize->getChild(i)->getName(), "TurnChange");
    EXPECT_EQ(diff->getChild("StampInformation")->getChildSize(), 6);
    EXPECT_EQ(diff->getChild("PrinterFunction", "PrinterNo", "2")->getChildSize(), 8);
    EXPECT_EQ(diff->getChild("PrinterFunction2", "PrinterNo", "1")->getChildSize(), 17);
}

struct ChangeCase {
    const char* name;
    std::function<void(PRINT_INFORMATION&)> change;
    std::vector<std::string> expected;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class GetDifferentChange : public ::testing::TestWithParam<ChangeCase> {};

// Both controls come from the same sample settings, and only the cell gets the change. The summary
// must list exactly the expected lines.
TEST_P(GetDifferentChange, CarriesExactlyTheChange) {
    const ChangeCase& c = GetParam();
    PRINT_INFORMATION changed = plottest::SampleSettings();
    c.change(changed);
    const auto defaults = plottest::MakeOutputControl(plottest::SampleSettings());
    const auto cell = plottest::MakeOutputControl(changed);
    EXPECT_EQ(Summary(*cell->GetDifferent(*defaults)), c.expected);
}

// The cases show the rules the diff follows. A size of the same kind carries only the changed
// attribute. A change of turn alone becomes a TurnChange element. A size of another kind is copied
// whole, with its Turn. Free sizes appear under PaperSize. Printer functions are labelled by
// printer number and function name.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetDifferentChange,
    ::testing::Values(
        ChangeCase{"Copies", [](PRINT_INFORMATION& i) { i.basic.copies = 5; }, {"BasicInformation Copies=5"}},
        ChangeCase{"FixedWithAnotherTarget",
                   [](PRINT_INFORMATION& i) { i.paperSize.sizes[0].newSize = "A2"; },
                   {"PaperSize/Fixed(A0) NewSize=A2"}},
        ChangeCase{"PercentWithAnotherValue",
                   [](PRINT_INFORMATION& i) { i.paperSize.sizes[1].percent = 90; },
                   {"PaperSize/Percent(A1) Value=90"}},
        ChangeCase{"FreeSizePercent",
                   [](PRINT_INFORMATION& i) { i.freeSize.sizes[2].percent = 55; },
                   {"PaperSize/Percent(不定形ｻｲｽﾞ3) Value=55"}},
        ChangeCase{"TurnOnly",
                   [](PRINT_INFORMATION& i) { i.paperSize.sizes[3].turnRight = 1; },
                   {"PaperSize/TurnChange(A3) Turn=RIGHT"}},
        ChangeCase{"AnotherKindIsCopiedWhole",
                   [](PRINT_INFORMATION& i) {
                       // Gives size 2 a kind other than the default's, so the whole element is
                       // expected in the diff.
                       i.paperSize.sizes[2] = {PAPER_SIZE_ELEMENT::kFixed, "A4", 0, 0, 0};
                   },
                   {"PaperSize/Fixed(A2) NewSize=A4 Turn=NONE"}},
        ChangeCase{"Stamp",
                   [](PRINT_INFORMATION& i) { i.stamp.stamps[4].landscape = "新"; },
                   {"StampInformation/Stamp(A4) Landscape=新"}},
        ChangeCase{"StampUse", [](PRINT_INFORMATION& i) { i.stamp.isUse = 0; }, {"StampInformation IsUse=0"}},
        ChangeCase{"Finishing",
                   [](PRINT_INFORMATION& i) { i.printerFunction[1].functions[0].check = 1; },
                   {"PrinterFunction(2)/Function(ステープル) Check=1"}},
        ChangeCase{"PaperFold",
                   [](PRINT_INFORMATION& i) { i.printerFunction[0].paperFoldChecks[2] = 0; },
                   {"PrinterFunction(1)/Function(折り機耳折り) Check=0"}},
        ChangeCase{"Tray",
                   [](PRINT_INFORMATION& i) { i.printerFunction2[0].sizes[5].ids[1] = "X"; },
                   {"PrinterFunction2(1)/Function(不定形,排紙先) ID=X"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Attributes and elements present on only one side are stated in full. The cell's Haihu, the extra
// Percent for B4, and the function the defaults lack all appear with every non-key value.
TEST(GetDifferent, ElementsOnlyOneSideHasAreStated) {
    const auto defaults = plottest::MakeOutputControl(plottest::SampleSettings());
    auto cell = plottest::MakeOutputControl(plottest::SampleSettings());
    cell->getChild("BasicInformation")->setAttr("Haihu", "1");
    defaults->getChild("PrinterFunction", "PrinterNo", "1")->del(0);  // the defaults lack ステープル
    GfxNode* extra = cell->getChild("PaperSize")->spawn("Percent");
    extra->setAttr("Size", "B4");
    extra->setAttr("Value", "70");
    extra->setAttr("Turn", "NONE");

    EXPECT_EQ(Summary(*cell->GetDifferent(*defaults)),
              (std::vector<std::string>{"BasicInformation Haihu=1", "PaperSize/Percent(B4) Value=70 Turn=NONE",
                                        "PrinterFunction(1)/Function(ステープル) Check=0 Portrait=P0 Landscape=L0"}));
}

struct AttributeCase {
    // std::nullopt means the attribute is absent.
    std::optional<std::string> a;
    std::optional<std::string> b;
    std::optional<std::string> expected;
};

// The value from b wins when the two differ. Equal values give nothing, and a value present on
// only one side is taken from that side. An empty string in a counts as present and differing.
TEST(SetDiffInformation, TakesTheChangedOrTheOnlyValue) {
    const std::vector<AttributeCase> cases = {
        {std::nullopt, std::nullopt, std::nullopt},
        {"1", "1", std::nullopt},
        {"1", "2", "2"},
        {"1", std::nullopt, "1"},
        {std::nullopt, "2", "2"},
        {"", "x", "x"},
    };
    for (const AttributeCase& c : cases) {
        GfxNode a(GfxNode::kElement, "a");
        GfxNode b(GfxNode::kElement, "b");
        GfxNode out(GfxNode::kElement, "out");
        if (c.a) a.setAttr("V", *c.a);
        if (c.b) b.setAttr("V", *c.b);
        CGfxNodeExForOutputControl::SetDiffInformation(&a, &b, out, "V");
        const std::string* value = out.getAttr("V");
        EXPECT_EQ(value != nullptr ? std::optional<std::string>(*value) : std::nullopt, c.expected)
            << a.getXml() << b.getXml();
    }
    GfxNode b(GfxNode::kElement, "b");
    GfxNode out(GfxNode::kElement, "out");
    b.setAttr("V", "3");
    // A null first node counts as one without the attribute, so b's value is taken.
    CGfxNodeExForOutputControl::SetDiffInformation(nullptr, &b, out, "V");
    EXPECT_EQ(out.getAttrOr("V"), "3");
}

}  // namespace
