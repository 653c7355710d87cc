/*
 * Validates the override elements of a distribution list cell before they are applied. Each public
 * check first passes forbidden characters to PlotFileReport::Raise, then runs its attribute checks
 * through a Verdict. A Verdict logs each failure at kLevelDropped and only remembers that one
 * happened, so every fault of an element is reported rather than only the first. Results of
 * children are combined with the check call written first in the &&, so a failed child does not
 * stop later children from being checked and logged. CheckFunctions holds the logic shared by the
 * two printer function checks.
 */
#include "plotmodel/OverrideChecks.h"

#include <array>
#include <string>
#include <string_view>

#include "jobcore/CCodeFilter.h"
#include "jobcore/PlotInstructionRecords.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

namespace plotmodel {

namespace msg = messages;

namespace {

constexpr std::array<std::string_view, 5> kA0ToA4{"A0", "A1", "A2", "A3", "A4"};
constexpr std::array<std::string_view, 3> kTurns{"LEFT", "RIGHT", "NONE"};
constexpr std::array<std::string_view, 4> kPaperSizeElements{"Equal", "Fixed", "Percent", "TurnChange"};
constexpr std::array<std::string_view, 4> kFunctionIds{"PortraitID", "LandscapeID", "Portrait", "Landscape"};
constexpr std::array<std::string_view, 2> kFunction2Ids{"pID", "ID"};
// The bounds are inclusive: Value 20 and 300 pass, 19 and 301 fail.
constexpr int kLowestPercent = 20;
constexpr int kHighestPercent = 300;

bool IsElement(const GfxNode& node, std::string_view name) {
    return node.getType() == GfxNode::kElement && node.getName() == name;
}

// Raises when any attribute of the element holds a forbidden character.
void RaiseOnForbiddenAttributes(const GfxNode& element) {
    // Every attribute is scanned; validate returning 0 marks a value with a forbidden character,
    // and the element tag, attribute name and value are reported.
    for (const auto& [name, value] : element.getAttrs()) {
        if (CCodeFilter::validate(value) == 0) {
            PlotFileReport::Raise(msg::kAttrForbidden, Angled(element.getName()).c_str(), name.c_str(), value.c_str());
        }
    }
}

// Collects the outcome of several checks of one element, each written as it fails.
class Verdict {
public:
    // Holds references to element and report, so it must not outlive either. The tag is the
    // element name wrapped by Angled, used in every message.
    Verdict(const GfxNode& element, const PlotFileReport& report)
        : m_element(element), m_report(report), m_tag(Angled(element.getName())) {}

    [[nodiscard]] bool Passed() const { return m_passed; }
    [[nodiscard]] const std::string& Tag() const { return m_tag; }

    template <typename... Args>
    void Fail(const char* format, Args... args) {
        m_report.Log(kLevelDropped, format, args...);
        m_passed = false;
    }

    // Present attributes must be integers within [lowest, highest].
    void IntegerIn(std::string_view attribute, int lowest, int highest) {
        // An absent attribute passes. intcheck2 runs before TextToInt so non-numbers are never
        // converted. For example, Margin="60" against 0 to 50 is logged as out of range.
        const std::string* value = m_element.getAttr(attribute);
        if (value == nullptr) return;
        const std::string name(attribute);
        if (CCodeFilter::intcheck2(*value) == 0) {
            Fail(msg::kAttrNotNumber, m_tag.c_str(), name.c_str(), value->c_str());
        } else if (const int number = TextToInt(*value); number < lowest || number > highest) {
            Fail(msg::kAttrOutOfRange, m_tag.c_str(), name.c_str(), lowest, highest, value->c_str());
        }
    }

    // A required attribute whose value is one of `allowed`.
    template <std::size_t N>
    void OneOf(std::string_view attribute, const std::array<std::string_view, N>& allowed, const char* missingMessage,
               const char* outsideMessage) {
        // Missing and disallowed values get separate messages, and the comparison is by exact
        // text.
        const std::string* value = m_element.getAttr(attribute);
        if (value == nullptr) {
            Fail(missingMessage, m_tag.c_str());
        } else if (IndexIn(allowed, *value) < 0) {
            Fail(outsideMessage, m_tag.c_str(), value->c_str());
        }
    }

    // Present identifier attributes must be digits only.
    template <std::size_t N>
    void Digits(const std::array<std::string_view, N>& attributes) {
        for (std::string_view attribute : attributes) {
            const std::string* value = m_element.getAttr(attribute);
            if (value != nullptr && !IsAllDigits(*value)) {
                Fail(msg::kIdNotDigits, m_tag.c_str(), std::string(attribute).c_str(), value->c_str());
            }
        }
    }

private:
    const GfxNode& m_element;
    const PlotFileReport& m_report;
    std::string m_tag;
    bool m_passed = true;
};

// Only Size is checked here; Portrait and Landscape values are not validated by this check.
bool CheckStamp(const GfxNode& stamp, const PlotFileReport& report) {
    RaiseOnForbiddenAttributes(stamp);
    Verdict verdict(stamp, report);
    verdict.OneOf("Size", kA0ToA4, msg::kSizeMissing, msg::kSizeNotA0ToA4);
    return verdict.Passed();
}

bool CheckPaperSizeChild(const GfxNode& child, const PlotFileReport& report) {
    // Unknown element names are dropped before the forbidden-character scan, so their attributes
    // are never scanned.
    if (IndexIn(kPaperSizeElements, child.getName()) < 0) {
        report.Log(kLevelDropped, msg::kPaperSizeUnknownElement, child.getName().c_str());
        return false;
    }
    RaiseOnForbiddenAttributes(child);
    Verdict verdict(child, report);
    verdict.OneOf("Size", PAPER_SIZE_INFORMATION::kSizeNames, msg::kSizeMissing, msg::kSizeNotPaperSize);
    // Turn is optional, but when present it must be LEFT, RIGHT or NONE exactly.
    if (const std::string* turn = child.getAttr("Turn"); turn != nullptr && IndexIn(kTurns, *turn) < 0) {
        verdict.Fail(msg::kTurnInvalid, verdict.Tag().c_str(), turn->c_str());
    }
    if (child.getName() == "Fixed") {
        const std::string* newSize = child.getAttr("NewSize");
        if (newSize == nullptr) {
            verdict.Fail(msg::kNewSizeMissing, verdict.Tag().c_str());
        } else if (IndexIn(kA0ToA4, *newSize) < 0) {
            verdict.Fail(msg::kNewSizeInvalid, verdict.Tag().c_str(), newSize->c_str());
        }
    }
    if (child.getName() == "Percent") {
        const std::string* value = child.getAttr("Value");
        if (value == nullptr) {
            verdict.Fail(msg::kValueMissing, verdict.Tag().c_str());
        } else if (CCodeFilter::intcheck2(*value) == 0) {
            verdict.Fail(msg::kValueNotInteger, verdict.Tag().c_str(), value->c_str());
        } else if (const int percent = TextToInt(*value); percent < kLowestPercent || percent > kHighestPercent) {
            verdict.Fail(msg::kValueOutOfRange, verdict.Tag().c_str(), value->c_str());
        }
    }
    return verdict.Passed();
}

// PrinterNo of a PrinterFunction or PrinterFunction2 element: "1" or "2".
void CheckPrinterNo(const GfxNode& element, Verdict& verdict) {
    // Compared as exact text, so "01" or " 1" fail like "3".
    const std::string printerNo = element.getAttrOr("PrinterNo");
    if (printerNo != "1" && printerNo != "2") {
        verdict.Fail(msg::kPrinterNoInvalid, verdict.Tag().c_str(), printerNo.c_str());
    }
}

// Checks every Function child with `checkFunction`; all of them are checked.
template <typename CheckFunction>
bool CheckFunctions(const GfxNode& element, const PlotFileReport& report, CheckFunction checkFunction) {
    RaiseOnForbiddenAttributes(element);
    Verdict verdict(element, report);
    CheckPrinterNo(element, verdict);
    // The element's own result is taken before the loop. Each Function child gets its own Verdict,
    // and checkFunction runs before the && test, so all children are checked and logged even after
    // an earlier failure.
    bool passed = verdict.Passed();
    for (int i = 0; i < element.getChildSize(); ++i) {
        const GfxNode& function = *element.getChild(i);
        if (!IsElement(function, "Function")) continue;
        RaiseOnForbiddenAttributes(function);
        Verdict functionVerdict(function, report);
        checkFunction(function, functionVerdict);
        passed = passed && functionVerdict.Passed();
    }
    return passed;
}

}  // namespace

bool CheckBasicInformationOverride(const GfxNode& element, const PlotFileReport& report) {
    RaiseOnForbiddenAttributes(element);
    Verdict verdict(element, report);
    // Each of the four is optional; a present one must be an integer within its range, e.g.
    // Copies="1000" fails.
    verdict.IntegerIn("Copies", 0, 999);
    verdict.IntegerIn("Margin", 0, 50);
    verdict.IntegerIn("XOffset", 0, 50);
    verdict.IntegerIn("YOffset", 0, 50);
    return verdict.Passed();
}

bool CheckStampInformationOverride(const GfxNode& element, const PlotFileReport& report) {
    bool passed = true;
    // IsUse is optional. A forbidden character raises, and any value other than "0" or "1" fails
    // the element; messages here use the bare element name.
    if (const std::string* isUse = element.getAttr("IsUse")) {
        if (CCodeFilter::validate(*isUse) == 0) {
            PlotFileReport::Raise(msg::kIsUseForbidden, element.getName().c_str(), isUse->c_str());
        }
        if (*isUse != "0" && *isUse != "1") {
            report.Log(kLevelDropped, msg::kIsUseInvalid, element.getName().c_str(), isUse->c_str());
            passed = false;
        }
    }
    for (int i = 0; i < element.getChildSize(); ++i) {
        const GfxNode& stamp = *element.getChild(i);
        // CheckStamp is called before && so every stamp is checked even after one has failed.
        if (IsElement(stamp, "Stamp")) passed = CheckStamp(stamp, report) && passed;
    }
    return passed;
}

bool CheckPaperSizeOverride(const GfxNode& element, const PlotFileReport& report) {
    bool passed = true;
    for (int i = 0; i < element.getChildSize(); ++i)
        passed = CheckPaperSizeChild(*element.getChild(i), report) && passed;
    return passed;
}

bool CheckPrinterFunctionOverride(const GfxNode& element, const PlotFileReport& report) {
    // The eight accepted Types are the first five function names and first three fold names of the
    // table that SetPrinterFunctionInfo writes.
    static constexpr std::array<std::string_view, 8> kTypes{
        PRINTER_FUNCTION_INFORMATION::kFunctionNames[0],  PRINTER_FUNCTION_INFORMATION::kFunctionNames[1],
        PRINTER_FUNCTION_INFORMATION::kFunctionNames[2],  PRINTER_FUNCTION_INFORMATION::kFunctionNames[3],
        PRINTER_FUNCTION_INFORMATION::kFunctionNames[4],  PRINTER_FUNCTION_INFORMATION::kPaperFoldNames[0],
        PRINTER_FUNCTION_INFORMATION::kPaperFoldNames[1], PRINTER_FUNCTION_INFORMATION::kPaperFoldNames[2]};
    return CheckFunctions(element, report, [](const GfxNode& function, Verdict& verdict) {
        verdict.OneOf("Type", kTypes, msg::kTypeMissing, msg::kFunctionTypeInvalid);
        // Check is optional, but a present value must be "0" or "1".
        if (const std::string* check = function.getAttr("Check"); check != nullptr && *check != "0" && *check != "1") {
            verdict.Fail(msg::kCheckInvalid, verdict.Tag().c_str(), check->c_str());
        }
        // Both the ID forms and the plain Portrait and Landscape names must be digits when
        // present, matching the names OverwritePrinterFunction accepts.
        verdict.Digits(kFunctionIds);
    });
}

bool CheckPrinterFunction2Override(const GfxNode& element, const PlotFileReport& report) {
    // Exact texts of the three accepted Types.
    static constexpr std::array<std::string_view, 3> kTypes{"紙折り", "給紙トレイ", "排紙先"};
    return CheckFunctions(element, report, [](const GfxNode&, Verdict& verdict) {
        verdict.OneOf("Type", kTypes, msg::kTypeMissing, msg::kFunction2TypeInvalid);
        // Size is limited to A0 to A4 here, narrower than the kSizeNames accepted by the PaperSize
        // check.
        verdict.OneOf("Size", kA0ToA4, msg::kSizeMissing, msg::kSizeNotA0ToA4);
        verdict.Digits(kFunction2Ids);
    });
}

}  // namespace plotmodel
