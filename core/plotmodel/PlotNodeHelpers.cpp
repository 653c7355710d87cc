/*
 * Provides integer reading with clamping, child lookups by name or attribute, and whole-node reset
 * and copy over GfxNode trees. CopyNodeInto resets the target first, so no stale attribute or
 * child of the target survives next to the source's.
 */
#include "plotmodel/PlotNodeHelpers.h"

#include <climits>
#include <cstdlib>

#include "dav/GfxNode.h"

namespace plotmodel {

int TextToInt(const std::string& text) {
    // strtol gives 0 when no digit starts the text, and LONG_MAX or LONG_MIN on overflow. Where
    // long is wider than int, the two checks clamp, so "9999999999" gives INT_MAX.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int AttrToInt(const GfxNode& node, std::string_view name) {
    const std::string* text = node.getAttr(name);
    return text != nullptr ? TextToInt(*text) : 0;
}

GfxNode* FindChildByAttr(const GfxNode& parent, std::string_view attr, std::string_view value) {
    for (int i = 0; i < parent.getChildSize(); ++i) {
        GfxNode* child = parent.getChild(i);
        if (child->getType() != GfxNode::kElement) continue;
        const std::string* actual = child->getAttr(attr);
        if (actual != nullptr && *actual == value) return child;
    }
    return nullptr;
}

GfxNode* FindChildByNameAndAttr(const GfxNode& parent, std::string_view name, std::string_view attr,
                                std::string_view value) {
    for (int i = 0; i < parent.getChildSize(); ++i) {
        GfxNode* child = parent.getChild(i);
        if (child->getType() != GfxNode::kElement || child->getName() != name) continue;
        const std::string* actual = child->getAttr(attr);
        if (actual != nullptr && *actual == value) return child;
    }
    return nullptr;
}

GfxNode& EnsureChild(GfxNode& parent, std::string_view name) {
    for (int i = 0; i < parent.getChildSize(); ++i) {
        GfxNode* child = parent.getChild(i);
        if (child->getType() == GfxNode::kElement && child->getName() == name) return *child;
    }
    // A new child is spawned only when no element of that name exists, so repeated calls return
    // the same child.
    return *parent.spawn(std::string(name));
}

void ResetNode(GfxNode& node) {
    node.clear();
    node.setText({});
    // Each pass removes the current front attribute by name and reads the front again, because
    // every removal changes the list being walked.
    while (!node.getAttrs().empty()) {
        const std::string name = node.getAttrs().front().first;
        node.removeAttr(name);
    }
}

void CopyNodeInto(GfxNode& target, const GfxNode& source) {
    ResetNode(target);
    target.setType(source.getType());
    target.setName(source.getName());
    target.setText(source.getText());
    for (const auto& [name, value] : source.getAttrs()) target.setAttr(name, value);
    for (int i = 0; i < source.getChildSize(); ++i) target.add(source.getChild(i)->duplicate(true));
}

}  // namespace plotmodel
