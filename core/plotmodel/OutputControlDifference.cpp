// What one output control changes against another (the department's defaults): the
// form in which overrides are written to plot command files and to the database.

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace {

// A child of the defaults and the child of this node with the same key attributes;
// either may be missing.
struct MatchedChildren {
    // MatchChildren only pushes pairs with at least one non-null member, so a pair never has both
    // pointers null.
    const GfxNode* fromOther = nullptr;
    const GfxNode* fromThis = nullptr;
};

// A candidate has every key attribute, so SameKeys and SpawnKeyed can dereference getAttr for the
// keys of any candidate.
bool IsCandidate(const GfxNode& child, std::string_view elementName, const std::vector<std::string_view>& keys) {
    if (child.getType() != GfxNode::kElement) return false;
    if (!elementName.empty() && child.getName() != elementName) return false;
    return std::ranges::all_of(keys, [&](std::string_view key) { return child.getAttr(key) != nullptr; });
}

bool SameKeys(const GfxNode& x, const GfxNode& y, const std::vector<std::string_view>& keys) {
    return std::ranges::all_of(keys, [&](std::string_view key) { return *x.getAttr(key) == *y.getAttr(key); });
}

// Returns the first candidate under parent whose key values equal those of like; a null parent
// yields null.
const GfxNode* FindMatch(const GfxNode* parent, const GfxNode& like, std::string_view elementName,
                         const std::vector<std::string_view>& keys) {
    if (parent == nullptr) return nullptr;
    for (int i = 0; i < parent->getChildSize(); ++i) {
        const GfxNode& child = *parent->getChild(i);
        if (IsCandidate(child, elementName, keys) && SameKeys(child, like, keys)) return &child;
    }
    return nullptr;
}

// Pairs the children of the two parents by their key attributes: the defaults' children
// in their order, then the children only this node has. elementName empty: any name.
std::vector<MatchedChildren> MatchChildren(const GfxNode* other, const GfxNode* self, std::string_view elementName,
                                           const std::vector<std::string_view>& keys) {
    std::vector<MatchedChildren> pairs;
    if (other != nullptr) {
        for (int i = 0; i < other->getChildSize(); ++i) {
            const GfxNode& child = *other->getChild(i);
            if (!IsCandidate(child, elementName, keys)) continue;
            // For example, if the defaults hold two Stamp children with Size "A3", only the first
            // is paired; the second is found not to be the first match and is skipped.
            if (FindMatch(other, child, elementName, keys) != &child) continue;  // a repeated key counts once
            pairs.push_back({&child, FindMatch(self, child, elementName, keys)});
        }
    }
    if (self != nullptr) {
        for (int i = 0; i < self->getChildSize(); ++i) {
            const GfxNode& child = *self->getChild(i);
            if (!IsCandidate(child, elementName, keys)) continue;
            if (FindMatch(self, child, elementName, keys) != &child) continue;
            // Only children whose keys are absent from the defaults are added here; the others
            // were already paired in the first loop.
            if (FindMatch(other, child, elementName, keys) == nullptr) pairs.push_back({nullptr, &child});
        }
    }
    return pairs;
}

// A child named elementName carrying the key attributes of the pair.
GfxNode& SpawnKeyed(GfxNode& out, std::string_view elementName, const MatchedChildren& pair,
                    const std::vector<std::string_view>& keys) {
    // When both sides exist their key values are equal, so taking the defaults' child is only a
    // choice of source.
    const GfxNode& source = pair.fromOther != nullptr ? *pair.fromOther : *pair.fromThis;
    GfxNode& child = *out.spawn(std::string(elementName));
    for (std::string_view key : keys) child.setAttr(key, *source.getAttr(key));
    return child;
}

bool ValuesDiffer(const GfxNode& a, const GfxNode& b, std::string_view name) {
    const std::string* valueB = b.getAttr(name);
    // An attribute this node lacks is never reported as a difference; one the defaults lack, or
    // with a different value, is.
    if (valueB == nullptr) return false;
    const std::string* valueA = a.getAttr(name);
    return valueA == nullptr || *valueA != *valueB;
}

void DiffPaperSizes(const GfxNode& other, const GfxNode& self, GfxNode& diff) {
    // The PaperSize child is always spawned, even when no size differs.
    GfxNode& out = *diff.spawn("PaperSize");
    const std::vector<std::string_view> keys{"Size"};
    for (const MatchedChildren& pair :
         MatchChildren(other.getChild("PaperSize"), self.getChild("PaperSize"), {}, keys)) {
        // Sizes only the defaults have produce nothing.
        if (pair.fromThis == nullptr) continue;  // nothing of this node to state
        // A new size, or a change of kind (for example Equal in the defaults, Fixed here), is
        // stated by copying this node's whole element.
        if (pair.fromOther == nullptr || pair.fromOther->getName() != pair.fromThis->getName()) {
            out.add(pair.fromThis->duplicate(true));
            continue;
        }
        const GfxNode& a = *pair.fromOther;
        const GfxNode& b = *pair.fromThis;
        // With the same kind, a TurnChange carrying Size is written, and Turn is set only if it
        // differs. If a Fixed NewSize or Percent Value differs, the element is renamed to that
        // kind. For example, Percent 70 against Percent 50 gives Percent Value 50. An Equal pair
        // stays TurnChange, possibly with Size alone.
        GfxNode& change = SpawnKeyed(out, "TurnChange", pair, keys);
        CGfxNodeExForOutputControl::SetDiffInformation(&a, &b, change, "Turn");
        if (b.getName() == "Fixed" && ValuesDiffer(a, b, "NewSize")) {
            change.setName("Fixed");
            change.setAttr("NewSize", *b.getAttr("NewSize"));
        } else if (b.getName() == "Percent" && ValuesDiffer(a, b, "Value")) {
            change.setName("Percent");
            change.setAttr("Value", *b.getAttr("Value"));
        }
    }
}

void DiffStamps(const GfxNode& other, const GfxNode& self, GfxNode& diff) {
    const GfxNode* a = other.getChild("StampInformation");
    const GfxNode* b = self.getChild("StampInformation");
    GfxNode& out = *diff.spawn("StampInformation");
    // Either StampInformation may be missing; SetDiffInformation handles null sides.
    CGfxNodeExForOutputControl::SetDiffInformation(a, b, out, "IsUse");
    const std::vector<std::string_view> keys{"Size"};
    for (const MatchedChildren& pair : MatchChildren(a, b, "Stamp", keys)) {
        // Each matched Stamp yields a Stamp child with its Size, even when neither text differs.
        GfxNode& stamp = SpawnKeyed(out, "Stamp", pair, keys);
        CGfxNodeExForOutputControl::SetDiffInformation(pair.fromOther, pair.fromThis, stamp, "Portrait");
        CGfxNodeExForOutputControl::SetDiffInformation(pair.fromOther, pair.fromThis, stamp, "Landscape");
    }
}

// PrinterFunction or PrinterFunction2 of printers "1" and "2": per Function matched by
// `keys`, the differences of `attributes`.
void DiffPrinterFunctions(const GfxNode& other, const GfxNode& self, GfxNode& diff, std::string_view elementName,
                          const std::vector<std::string_view>& keys, const std::vector<std::string_view>& attributes) {
    for (std::string_view printerNo : {"1", "2"}) {
        const GfxNode* a = plotmodel::FindChildByNameAndAttr(other, elementName, "PrinterNo", printerNo);
        const GfxNode* b = plotmodel::FindChildByNameAndAttr(self, elementName, "PrinterNo", printerNo);
        // Both printers always get an output element with PrinterNo, even when neither side has
        // one.
        GfxNode& out = *diff.spawn(std::string(elementName));
        out.setAttr("PrinterNo", printerNo);
        for (const MatchedChildren& pair : MatchChildren(a, b, "Function", keys)) {
            GfxNode& function = SpawnKeyed(out, "Function", pair, keys);
            for (std::string_view name : attributes) {
                CGfxNodeExForOutputControl::SetDiffInformation(pair.fromOther, pair.fromThis, function, name);
            }
        }
    }
}

}  // namespace

// Writes b's value when it exists and differs from a's, and a's value when only a has one. For
// example, Copies 2 against 3 gives 3, 2 against none gives 2, and 2 against 2 writes nothing.
void CGfxNodeExForOutputControl::SetDiffInformation(const GfxNode* a, const GfxNode* b, GfxNode& out,
                                                    std::string_view name) {
    const std::string* valueA = a != nullptr ? a->getAttr(name) : nullptr;
    const std::string* valueB = b != nullptr ? b->getAttr(name) : nullptr;
    if (valueA == nullptr && valueB == nullptr) return;
    if (valueA != nullptr && valueB != nullptr && *valueA == *valueB) return;
    out.setAttr(name, valueB != nullptr ? *valueB : *valueA);
}

// Keeps a fixed order of the diff's children: BasicInformation, StampInformation, PaperSize,
// PrinterFunction for printers 1 and 2, then PrinterFunction2 for printers 1 and 2.
std::unique_ptr<CGfxNodeExForOutputControl> CGfxNodeExForOutputControl::GetDifferent(const GfxNode& other) const {
    auto diff = std::make_unique<CGfxNodeExForOutputControl>();

    const GfxNode* basicA = other.getChild("BasicInformation");
    const GfxNode* basicB = getChild("BasicInformation");
    GfxNode& basic = *diff->spawn("BasicInformation");
    for (std::string_view name : {"Copies", "Haihu", "HaihuName", "LeftMargin", "UpperMargin", "XOffset", "YOffset"}) {
        SetDiffInformation(basicA, basicB, basic, name);
    }

    DiffStamps(other, *this, *diff);
    DiffPaperSizes(other, *this, *diff);
    // PrinterFunction entries are matched by Type alone; PrinterFunction2 entries are matched by
    // Size and Type together.
    DiffPrinterFunctions(other, *this, *diff, "PrinterFunction", {"Type"}, {"Check", "Portrait", "Landscape"});
    DiffPrinterFunctions(other, *this, *diff, "PrinterFunction2", {"Size", "Type"}, {"ID"});
    return diff;
}
