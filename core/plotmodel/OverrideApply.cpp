/*
 * Writes the already checked overrides of a distribution list cell into a matrix cell. Each
 * Overwrite function first finds a target for every override entry in the cell and collects
 * (target, source) pairs. If any target is missing it returns false before writing anything, so a
 * cell is never left half changed. Renamed builds a temporary node that holds only the attributes
 * an override may change, under the cell's attribute names. OverWriteAttr_ then copies onto the
 * target only those attributes the target already has.
 */
#include "plotmodel/OverrideApply.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

namespace plotmodel {

namespace {

bool IsElement(const GfxNode& node, std::string_view name) {
    return node.getType() == GfxNode::kElement && node.getName() == name;
}

// Keeps document order, so the entries of one override are paired and applied in the order they
// appear.
std::vector<const GfxNode*> ElementsNamed(const GfxNode& parent, std::string_view name) {
    std::vector<const GfxNode*> elements;
    for (int i = 0; i < parent.getChildSize(); ++i) {
        if (IsElement(*parent.getChild(i), name)) elements.push_back(parent.getChild(i));
    }
    return elements;
}

// A missing attribute compares as whatever getAttrOr returns for it on both sides. An empty key
// list makes any two nodes match.
bool SameKeys(const GfxNode& a, const GfxNode& b, std::initializer_list<std::string_view> keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [&](std::string_view key) { return a.getAttrOr(key) == b.getAttrOr(key); });
}

// The element child of `parent` named `name` whose attributes `keys` equal those of
// `like`; null when there is none.
GfxNode* FindMatching(const GfxNode& parent, std::string_view name, const GfxNode& like,
                      std::initializer_list<std::string_view> keys) {
    // Returns the first match, so any later child with the same keys is never reached.
    for (int i = 0; i < parent.getChildSize(); ++i) {
        GfxNode* child = parent.getChild(i);
        if (IsElement(*child, name) && SameKeys(*child, like, keys)) return child;
    }
    return nullptr;
}

// The element child of `parent` (any kind name) whose Size is `size`.
GfxNode* FindBySize(const GfxNode& parent, const std::string& size) { return FindChildByAttr(parent, "Size", size); }

// A copy of `source` holding only the attributes an override may change, each under the
// name the cell uses for it (from, to).
std::unique_ptr<GfxNode> Renamed(const GfxNode& source,
                                 std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
    // An attribute absent from source is skipped, so the target keeps its value. When two pairs
    // map to the same target name, the later present one wins. For example, Portrait="12" with
    // PortraitID="34" yields Portrait="34".
    auto copy = std::make_unique<GfxNode>(GfxNode::kElement, source.getName());
    for (const auto& [from, to] : names) {
        if (const std::string* value = source.getAttr(from)) copy->setAttr(to, *value);
    }
    return copy;
}

// Pairs of (target, source) for the Function children of matching printer elements;
// false when a target is missing.
template <typename FindTarget>
bool PairFunctions(GfxNode& cell, const GfxNode& override, std::string_view printerElement, FindTarget findTarget,
                   std::vector<std::pair<GfxNode*, const GfxNode*>>& pairs) {
    // The printer element is matched on PrinterNo alone. A missing printer or Function target
    // returns false with pairs only partly filled, and both callers then return without using it.
    GfxNode* printer = FindMatching(cell, printerElement, override, {"PrinterNo"});
    if (printer == nullptr) return false;
    for (const GfxNode* function : ElementsNamed(override, "Function")) {
        GfxNode* target = findTarget(*printer, *function);
        if (target == nullptr) return false;
        pairs.emplace_back(target, function);
    }
    return true;
}

}  // namespace

// Changes are gathered first and applied afterwards, so getAttrs is not modified while it is being
// iterated. Only differing values are set. For example, with target Copies="1" LeftMargin="5" and
// source Copies="3" Foo="x", only Copies becomes "3".
void OverWriteAttr_(GfxNode& target, const GfxNode& source, std::initializer_list<std::string_view> kept) {
    std::vector<std::pair<std::string, std::string>> changes;
    for (const auto& [name, value] : target.getAttrs()) {
        if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
        const std::string* replacement = source.getAttr(name);
        if (replacement != nullptr && *replacement != value) changes.emplace_back(name, *replacement);
    }
    for (const auto& [name, value] : changes) target.setAttr(name, value);
}

bool OverwriteBasicInformation(GfxNode& cell, const GfxNode& override) {
    // Without a BasicInformation child nothing is changed and the result is false.
    GfxNode* basic = cell.getChild("BasicInformation");
    if (basic == nullptr) return false;
    // Margin is renamed to LeftMargin. An override Margin="10" therefore sets LeftMargin="10", but
    // only if BasicInformation already has a LeftMargin attribute.
    OverWriteAttr_(
        *basic,
        *Renamed(override,
                 {{"Copies", "Copies"}, {"Margin", "LeftMargin"}, {"XOffset", "XOffset"}, {"YOffset", "YOffset"}}));
    return true;
}

bool OverwriteStampInformation(GfxNode& cell, const GfxNode& override) {
    GfxNode* stamps = cell.getChild("StampInformation");
    if (stamps == nullptr) return false;
    std::vector<std::pair<GfxNode*, std::unique_ptr<GfxNode>>> changes;
    // Every stamp is matched by Size before anything is written, so one unknown Size leaves the
    // whole StampInformation unchanged.
    for (const GfxNode* stamp : ElementsNamed(override, "Stamp")) {
        GfxNode* target = FindMatching(*stamps, "Stamp", *stamp, {"Size"});
        if (target == nullptr) return false;
        auto values = Renamed(*stamp, {{"Portrait", "Portrait"}, {"Landscape", "Landscape"}});
        for (const char* direction : {"Portrait", "Landscape"}) {
            const std::string* value = values->getAttr(direction);
            if (value == nullptr) continue;
            // "NOT_USE", in any case, becomes an empty value that overwrites the stamp's setting.
            // A value that is already empty is removed, so OverWriteAttr_ leaves the stamp's
            // setting as it was.
            if (EqualsIgnoreCase(*value, "NOT_USE")) {
                values->setAttr(direction, "");
            } else if (value->empty()) {
                values->removeAttr(direction);
            }
        }
        changes.emplace_back(target, std::move(values));
    }
    // IsUse goes onto the StampInformation element itself, and only after every stamp has been
    // matched.
    OverWriteAttr_(*stamps, *Renamed(override, {{"IsUse", "IsUse"}}));
    for (const auto& [target, values] : changes) OverWriteAttr_(*target, *values);
    return true;
}

bool OverwritePaperSize(GfxNode& cell, const GfxNode& override) {
    GfxNode* paperSize = cell.getChild("PaperSize");
    if (paperSize == nullptr) return false;
    std::vector<std::pair<GfxNode*, const GfxNode*>> pairs;
    // Every child is looked up by Size whatever its name. FindBySize also ignores the target's
    // name, so a Fixed override can replace an existing Equal element.
    for (int i = 0; i < override.getChildSize(); ++i) {
        const GfxNode* change = override.getChild(i);
        GfxNode* target = FindBySize(*paperSize, change->getAttrOr("Size"));
        if (target == nullptr) return false;
        pairs.emplace_back(target, change);
    }
    for (const auto& [target, change] : pairs) {
        const std::string* turn = change->getAttr("Turn");
        // TurnChange only sets Turn, and only when the override gives one; the element itself
        // stays.
        if (change->getName() == "TurnChange") {
            if (turn != nullptr) target->setAttr("Turn", *turn);
            continue;
        }
        // Any other name builds a new element of that name, dropping attributes of the old element
        // not set here. Turn comes from the override, else from the old element, else is "NONE".
        auto replacement = std::make_unique<CGfxNodeExForOutputControl>(GfxNode::kElement, change->getName());
        replacement->setAttr("Size", change->getAttrOr("Size"));
        if (change->getName() == "Fixed") replacement->setAttr("NewSize", change->getAttrOr("NewSize"));
        if (change->getName() == "Percent") replacement->setAttr("Value", change->getAttrOr("Value"));
        replacement->setAttr("Turn", turn != nullptr ? *turn : target->getAttrOr("Turn", "NONE"));
        // Inserted while the old element still exists, because insert uses it as the position; the
        // old element is removed afterwards.
        paperSize->insert(std::move(replacement), target);
        paperSize->del(target);
    }
    return true;
}

bool OverwritePrinterFunction(GfxNode& cell, const GfxNode& override) {
    std::vector<std::pair<GfxNode*, const GfxNode*>> pairs;
    // Functions of PrinterFunction are matched on Type alone.
    const auto byType = [](const GfxNode& printer, const GfxNode& function) {
        return FindMatching(printer, "Function", function, {"Type"});
    };
    if (!PairFunctions(cell, override, "PrinterFunction", byType, pairs)) return false;
    for (const auto& [target, function] : pairs) {
        // PortraitID and LandscapeID are listed after Portrait and Landscape, so when an override
        // gives both forms, the ID form wins.
        OverWriteAttr_(*target, *Renamed(*function, {{"Check", "Check"},
                                                     {"Portrait", "Portrait"},
                                                     {"Landscape", "Landscape"},
                                                     {"PortraitID", "Portrait"},
                                                     {"LandscapeID", "Landscape"}}));
    }
    return true;
}

bool OverwritePrinterFunction2(GfxNode& cell, const GfxNode& override) {
    std::vector<std::pair<GfxNode*, const GfxNode*>> pairs;
    // Functions of PrinterFunction2 must match on both Size and Type.
    const auto bySizeAndType = [](const GfxNode& printer, const GfxNode& function) {
        return FindMatching(printer, "Function", function, {"Size", "Type"});
    };
    if (!PairFunctions(cell, override, "PrinterFunction2", bySizeAndType, pairs)) return false;
    for (const auto& [target, function] : pairs) {
        // pID is listed after ID, so it wins when both are present.
        OverWriteAttr_(*target, *Renamed(*function, {{"ID", "ID"}, {"pID", "ID"}}));
    }
    return true;
}

}  // namespace plotmodel
