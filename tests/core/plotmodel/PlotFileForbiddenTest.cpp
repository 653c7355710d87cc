// A forbidden character (< > ' " TAB DEL, "&lt;", "&gt;") anywhere the model checks a
// text ends the conversion with an exception carrying the system's message.

#include <gtest/gtest.h>

#include "PlotFileServerFixture.h"

namespace {

using plotfile_test::Departments;
using plotfile_test::Drawing;
using plotfile_test::PlotXml;

// In the files below "{file}" is a drawing that exists.
struct ForbiddenCase {
    // Becomes the test name through the lambda that closes the instantiation.
    const char* name;
    // Goes inside PlotControl.
    std::string control;
    // Empty means one drawing of "{file}" with SerialNo 1.
    std::string drawings;
    // The XML after DrawingList; empty means the single department 設計部.
    std::string rest;
    std::string message;  // "{file}" as above
};

class ForbiddenCharacters : public plotfile_test::DemoServerSuite, public ::testing::WithParamInterface<ForbiddenCase> {
protected:
    // Replaces each "{file}", 6 characters long, by the path of plan.tif. It is applied to the XML
    // and to the expected message, so both show the same path.
    static std::string WithFile(std::string text) {
        const std::string file = Existing("plan.tif");
        for (std::size_t at = text.find("{file}"); at != std::string::npos; at = text.find("{file}", at)) {
            text.replace(at, 6, file);
        }
        return text;
    }
};

// A forbidden character is not logged like a dropped drawing. The model throws, nothing is
// converted, and the exception's message must match the case exactly.
TEST_P(ForbiddenCharacters, RaiseWithTheMessageOfThePlace) {
    const ForbiddenCase& c = GetParam();
    const std::string drawings = c.drawings.empty() ? Drawing("{file}", "1") : c.drawings;
    const std::string rest = c.rest.empty() ? Departments({"設計部"}) : c.rest;
    // The XML parser decodes entities first, so "a&lt;b" reaches the model as "a<b", which is what
    // the message quotes.
    const plotfile_test::PlotRun run = Convert(WithFile(PlotXml(c.control, drawings, rest)));
    EXPECT_EQ(run.converted, 0);
    ASSERT_TRUE(run.raised) << run.log;
    EXPECT_EQ(*run.raised, WithFile(c.message));
}

// Ends inside the DepartmentCode start tag. Callers either add attributes and close it, or close
// it and add children as OverrideCell does.
const std::string kDistributionList = Departments({"設計部"}) + "<DistributionList><DepartmentCode DeptName=\"設計部\"";

// Adds the settings as an OutputControl for `serialNo` under 設計部. The SerialNo attribute itself
// can hold the bad value.
std::string OverrideCell(const std::string& settings, const std::string& serialNo = "1") {
    return kDistributionList + "><OutputControl SerialNo=\"" + serialNo + "\">" + settings +
           "</OutputControl></DepartmentCode></DistributionList>";
}

// "&#9;" is a TAB, and "&quot;" or "&apos;" put quotes into text and attribute values. In the
// AfterAmpersand cases, "&amp;amp;gt;" parses to "&amp;gt;" and the model turns "&amp;" into "&",
// so the "&gt;" that is left is itself forbidden. A missing Name is raised the same way.
INSTANTIATE_TEST_SUITE_P(
    Places, ForbiddenCharacters,
    ::testing::Values(
        ForbiddenCase{"PlotUser", "<PlotUser>a&lt;b</PlotUser>", "", "",
                      "<PlotUser> タグ: \"a<b\" には、禁則文字が含まれています。この出図ファイルは不正です。"},
        ForbiddenCase{
            "PlotDepartment", "<PlotDepartment>設計部&quot;</PlotDepartment>", "", "",
            "<PlotDepartment> タグ: \"設計部\"\" には、禁則文字が含まれています。この出図ファイルは不正です。"},
        ForbiddenCase{"PlotKind", "<PlotKind>K&apos;</PlotKind>", "", "",
                      "<PlotKind> タグ: \"K'\" には、禁則文字が含まれています。この出図ファイルは不正です。"},
        ForbiddenCase{
            "DistributionPattern", "<DistributionPattern>&lt;pattern&gt;</DistributionPattern>", "", "",
            "<DistributionPattern> タグ: \"<pattern>\" には、禁則文字が含まれています。この出図ファイルは不正です。"},
        // "&amp;" is read as "&" before the second look: what is left is "&gt;".
        ForbiddenCase{"PlotDepartmentAfterAmpersand", "<PlotDepartment>&amp;amp;gt;</PlotDepartment>", "", "",
                      "<PlotDepartment> タグ: \"&gt;\" には、禁則文字が含まれています。この出図ファイルは不正です。"},
        ForbiddenCase{"PatternNameAfterAmpersand", "<DistributionPattern>&amp;amp;lt;</DistributionPattern>", "",
                      "<DistributionList/>",
                      "配布パターン名 \"&lt;\" は 禁則文字を含んでいます。この出図ファイルは不正です。"},
        ForbiddenCase{"FileName", "", Drawing("a&quot;.tif", "1"), "",
                      "タグ <Drawing> : <Filename>  : ファイル名 \"a\".tif\" は "
                      "禁則文字を含んでいます。この出図ファイルは不正です。"},
        ForbiddenCase{"SerialNo", "", Drawing("{file}", "1&#9;"), "",
                      "タグ <Drawing> : ファイル名 \"{file}\" : <SerialNo> の値 \"1\t\" に禁則文字が設定されています。"
                      "この出図ファイルは不正です。"},
        ForbiddenCase{"PlanNo", "", Drawing("{file}", "1", "", "<PlanNo>P&gt;1</PlanNo>"), "",
                      "タグ <Drawing> : ファイル名 \"{file}\" : <PlanNo> の値 \"P>1\" に禁則文字が設定されています。"
                      "この出図ファイルは不正です。"},
        ForbiddenCase{
            "DepartmentName", "", "", "<OriginalDepartment><OutputControl Name=\"設計&lt;\"/></OriginalDepartment>",
            "タグ <OutputControl> : <OutputControl> : 部署名を設定する属性 「Name」 の値 \"設計<\" は禁則文字を"
            "含んでいます。この出図ファイルは不正です。"},
        ForbiddenCase{"DepartmentWithoutName", "", "", "<OriginalDepartment><OutputControl/></OriginalDepartment>",
                      "タグ <OutputControl> : <OutputControl> に部署名を設定する属性 「Name」 が設定されていません。"
                      "この出図ファイルは不正です。"},
        ForbiddenCase{"DeptName", "", "",
                      Departments({"設計部"}) + "<DistributionList><DepartmentCode DeptName=\"設計部'\"/>"
                                                "</DistributionList>",
                      "タグ <DepartmentCode> : 属性 DeptName : 部署名 \"設計部'\" は 禁則文字を含んでいます。"
                      "この出図ファイルは不正です。"},
        ForbiddenCase{"PrintSouhu", "", "", kDistributionList + " PrintSouhu=\"&lt;S\"/></DistributionList>",
                      "タグ <DepartmentCode> : 属性 PrintSouhu : 送付票ファイル名 \"<S\" は 禁則文字を含んでいます。"
                      "この出図ファイルは不正です。"},
        ForbiddenCase{"PrintJobUnit", "", "", kDistributionList + " PrintJobUnit=\"1&quot;\"/></DistributionList>",
                      "タグ <DepartmentCode> : 属性 PrintJobUnit : \"1\"\" "
                      "は禁則文字を含んでいます。この出図ファイルは不正です。"},
        ForbiddenCase{"CellSerialNo", "", "", OverrideCell("", "1&gt;"),
                      "<OutputControl> タグ : 属性 SerialNo : \"1>\" "
                      "には、禁則文字が含まれています。この出図ファイルは不正です。"},
        ForbiddenCase{"Copies", "", "", OverrideCell("<BasicInformation Copies=\"1&lt;\"/>"),
                      "<BasicInformation> タグ : 属性 Copies に設定されている \"1<\" は、禁則文字を含んでいます。"
                      "この出図ファイルは不正です。"},
        ForbiddenCase{"IsUse", "", "", OverrideCell("<StampInformation IsUse=\"&apos;\"/>"),
                      "<StampInformation> タグ : 属性 IsUse : \"'\" "
                      "には、禁則文字が含まれています。この出図ファイルは不正です。"},
        ForbiddenCase{"Stamp", "", "",
                      OverrideCell("<StampInformation><Stamp Size=\"A1\" Landscape=\"S&gt;\"/></StampInformation>"),
                      "<Stamp> タグ : 属性 Landscape に設定されている \"S>\" "
                      "は、禁則文字を含んでいます。この出図ファイルは不正です。"},
        ForbiddenCase{"NewSize", "", "", OverrideCell("<PaperSize><Fixed Size=\"A1\" NewSize=\"A&lt;\"/></PaperSize>"),
                      "<Fixed> タグ : 属性 NewSize に設定されている \"A<\" "
                      "は、禁則文字を含んでいます。この出図ファイルは不正です。"},
        ForbiddenCase{"FunctionType", "", "",
                      OverrideCell("<PrinterFunction PrinterNo=\"1\"><Function Type=\"&quot;\"/></PrinterFunction>"),
                      "<Function> タグ : 属性 Type に設定されている \"\"\" "
                      "は、禁則文字を含んでいます。この出図ファイルは不正です。"}),
    [](const ::testing::TestParamInfo<ForbiddenCase>& info) { return info.param.name; });

}  // namespace
