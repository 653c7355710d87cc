#pragma once
// Small operations on element trees shared by the plot model's nodes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class GfxNode;

namespace plotmodel {

// The text read as a C library integer (leading blanks, a sign, digits; anything after
// them ignored); 0 when it holds no number. Clamped to int.
int TextToInt(const std::string& text);
// The attribute read as a C library integer (leading blanks, a sign, digits; anything
// after them ignored); 0 when it is missing or holds no number. Clamped to int.
int AttrToInt(const GfxNode& node, std::string_view name);

// The first element child whose attribute `attr` equals `value`, whatever its name.
GfxNode* FindChildByAttr(const GfxNode& parent, std::string_view attr, std::string_view value);
// The first element child named `name` whose attribute `attr` equals `value`.
GfxNode* FindChildByNameAndAttr(const GfxNode& parent, std::string_view name, std::string_view attr,
                                std::string_view value);
// The child element `name`, spawned when missing.
GfxNode& EnsureChild(GfxNode& parent, std::string_view name);

// Removes every child, attribute and the text.
void ResetNode(GfxNode& node);
// Makes `target` a deep copy of `source` (name, text, attributes, children) while
// keeping target's own dynamic type.
void CopyNodeInto(GfxNode& target, const GfxNode& source);

// The position of `name` in a vocabulary table; -1 when it is not there.
template <std::size_t N>
int IndexIn(const std::array<std::string_view, N>& table, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace plotmodel
