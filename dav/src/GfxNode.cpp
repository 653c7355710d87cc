/*
 * Holds an XML tree in which each node owns its children, keeps its attributes as an ordered list
 * of name and value pairs searched one by one, and carries its own text. A path such as "A/B"
 * names elements step by step. A trailing "/" asks for a text node that is made on demand from the
 * element's text and cached until that text changes. Freeing and deep copying run as loops over
 * explicit lists. GfxNodeEx overrides makeEmpty, so spawn, shallowCopy and duplicate go on making
 * GfxNodeEx nodes.
 */
#include "dav/GfxNode.h"

#include <algorithm>

#include "XmlText.h"

namespace {

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    // Looping while start equals the size lets a trailing "/" give a final empty step: "a/" yields
    // "a" and "", which getChild reads as a request for text.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        steps.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // A leading "/" adds nothing: paths always start at the node's children.
    if (!steps.empty() && steps.front().empty() && steps.size() > 1) steps.erase(steps.begin());
    return steps;
}

}  // namespace

GfxNode::GfxNode(int type, std::string name) : m_type(type), m_name(std::move(name)) {}

// Children are taken apart in a loop rather than by each destructor calling the next:
// a tree as deep as a hostile document can make would otherwise exhaust the stack.
GfxNode::~GfxNode() {
    // Each node's children are moved into pending before the node itself is destroyed, so no
    // destructor finds children left to free.
    std::vector<std::unique_ptr<GfxNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<GfxNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children) pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

const std::string* GfxNode::getAttr(std::string_view name) const noexcept {
    for (const auto& [key, value] : m_attrs) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::string GfxNode::getAttrOr(std::string_view name, std::string_view fallback) const {
    const std::string* value = getAttr(name);
    return value != nullptr ? *value : std::string(fallback);
}

void GfxNode::setAttr(std::string_view name, std::string_view value) {
    // An existing attribute is changed in place and keeps its position; a new name goes at the
    // end, so attributes stay in the order in which they were first set.
    for (auto& [key, current] : m_attrs) {
        if (key == name) {
            current.assign(value);
            return;
        }
    }
    m_attrs.emplace_back(std::string(name), std::string(value));
}

void GfxNode::setAttr(std::string_view name, long long number) { setAttr(name, std::to_string(number)); }

bool GfxNode::removeAttr(std::string_view name) {
    const auto it = std::find_if(m_attrs.begin(), m_attrs.end(), [&](const Attribute& a) { return a.first == name; });
    if (it == m_attrs.end()) return false;
    m_attrs.erase(it);
    return true;
}

// A cursor over the attributes in order: start pos at 0 and call until it returns false. A
// negative or past-the-end pos returns false and leaves name and value untouched.
bool GfxNode::getNextAttr(int& pos, std::string& name, std::string& value) const {
    if (pos < 0 || pos >= static_cast<int>(m_attrs.size())) return false;
    name = m_attrs[static_cast<std::size_t>(pos)].first;
    value = m_attrs[static_cast<std::size_t>(pos)].second;
    ++pos;
    return true;
}

void GfxNode::setText(std::string text) {
    m_text = std::move(text);
    // Drops the cached text node so that a later path ending in "/" builds a new one from the new
    // text; a pointer to the old text node no longer refers to a live node.
    m_textNode.reset();
}

void GfxNode::appendText(std::string_view text) {
    m_text.append(text);
    m_textNode.reset();
}

GfxNode* GfxNode::getChild(int index) const noexcept {
    if (index < 0 || index >= getChildSize()) return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

namespace {

bool matchesFilter(const GfxNode& node, std::string_view attr, std::string_view value) {
    if (attr.empty()) return true;
    const std::string* actual = node.getAttr(attr);
    return actual != nullptr && *actual == value;
}

// Depth-first along the steps, so that the first match in document order wins even
// when an earlier element of the same name leads nowhere.
GfxNode* findAlong(const GfxNode& from, const std::vector<std::string_view>& steps, std::size_t step,
                   std::string_view attr, std::string_view value) {
    // The attribute filter is tested only at the last step, and the recursion is only as deep as
    // the path has steps, not as deep as the tree.
    const bool last = step + 1 == steps.size();
    for (int i = 0; i < from.getChildSize(); ++i) {
        GfxNode* child = from.getChild(i);
        if (child->getType() != GfxNode::kElement || child->getName() != steps[step]) continue;
        if (last) {
            if (matchesFilter(*child, attr, value)) return child;
        } else if (GfxNode* found = findAlong(*child, steps, step + 1, attr, value)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

GfxNode* GfxNode::getChild(std::string_view path, std::string_view attr, std::string_view value) const {
    std::vector<std::string_view> steps = splitPath(path);
    // A trailing empty step asks for text only after at least one name: "A/" wants text, while "",
    // "/" and "A//B" are refused by the empty-step check below.
    const bool wantsText = steps.size() > 1 && steps.back().empty();
    if (wantsText) steps.pop_back();
    if (steps.empty() || std::any_of(steps.begin(), steps.end(), [](std::string_view s) { return s.empty(); })) {
        return nullptr;
    }
    GfxNode* element = findAlong(*this, steps, 0, attr, value);
    if (element == nullptr || !wantsText) return element;
    if (element->m_text.empty()) return nullptr;
    // The text node is made once and then reused until setText or appendText drops it; it is owned
    // by the element and is not among its children.
    if (!element->m_textNode) {
        element->m_textNode = std::make_unique<GfxNode>(kText, element->m_text);
        element->m_textNode->m_parent = element;
    }
    return element->m_textNode.get();
}

int GfxNode::getChildIndex(const GfxNode* child) const noexcept {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

GfxNode* GfxNode::spawn(std::string name, std::string text) {
    auto node = makeEmpty(kElement, std::move(name));
    node->m_text = std::move(text);
    return add(std::move(node));
}

GfxNode* GfxNode::add(std::unique_ptr<GfxNode> node) {
    if (!node) return nullptr;
    adopt(*node);
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

GfxNode* GfxNode::insert(std::unique_ptr<GfxNode> node, const GfxNode* before) {
    if (!node) return nullptr;
    const int index = getChildIndex(before);
    // A before that is not a child, nullptr included, turns this into an append.
    if (index < 0) return add(std::move(node));
    adopt(*node);
    auto it = m_children.insert(m_children.begin() + index, std::move(node));
    return it->get();
}

std::unique_ptr<GfxNode> GfxNode::del(const GfxNode* child, bool free) {
    const int index = getChildIndex(child);
    return index < 0 ? nullptr : del(index, free);
}

std::unique_ptr<GfxNode> GfxNode::del(int index, bool free) {
    if (index < 0 || index >= getChildSize()) return nullptr;
    std::unique_ptr<GfxNode> node = std::move(m_children[static_cast<std::size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    node->m_parent = nullptr;
    // With free set, the detached node is destroyed here when node goes out of scope, and nullptr
    // is returned; otherwise the caller owns it, with its parent cleared.
    if (free) return nullptr;
    return node;
}

void GfxNode::clear() { m_children.clear(); }

std::unique_ptr<GfxNode> GfxNode::shallowCopy() const {
    // makeEmpty is virtual, so the copy has this node's class. Text and attributes are copied, but
    // children and the cached text node are not.
    auto copy = makeEmpty(m_type, m_name);
    copy->m_text = m_text;
    copy->m_attrs = m_attrs;
    return copy;
}

std::unique_ptr<GfxNode> GfxNode::duplicate(bool deep) const {
    auto copy = shallowCopy();
    if (!deep) return copy;
    // Depth first with an explicit list of (original, copy) pairs still to fill, so that
    // the depth of the tree does not become the depth of the call stack.
    std::vector<std::pair<const GfxNode*, GfxNode*>> pending{{this, copy.get()}};
    while (!pending.empty()) {
        const auto [original, target] = pending.back();
        pending.pop_back();
        // Each target gets all of its children at once, in their original order, so the order in
        // which pairs leave pending does not change the result; childless children need no entry.
        target->m_children.reserve(original->m_children.size());
        for (const auto& child : original->m_children) {
            GfxNode* childCopy = target->add(child->shallowCopy());
            if (!child->m_children.empty()) pending.emplace_back(child.get(), childCopy);
        }
    }
    return copy;
}

std::string GfxNode::getXml(bool formatted) const {
    std::string out;
    dav::appendXml(*this, formatted, 0, out);
    return out;
}

std::unique_ptr<GfxNode> GfxNode::makeEmpty(int type, std::string name) const {
    return std::make_unique<GfxNode>(type, std::move(name));
}

std::unique_ptr<GfxNodeEx> GfxNodeEx::newDocument() {
    auto document = std::make_unique<GfxNodeEx>(kDocument);
    // spawn makes an element, which then becomes a declaration node carrying version 1.0 and
    // encoding Shift_JIS; the root element that the caller adds comes after it.
    GfxNode* declaration = document->spawn("xml");
    declaration->setType(kDeclaration);
    declaration->setAttr("version", "1.0");
    declaration->setAttr("encoding", "Shift_JIS");
    return document;
}

std::unique_ptr<GfxNode> GfxNodeEx::makeEmpty(int type, std::string name) const {
    return std::make_unique<GfxNodeEx>(type, std::move(name));
}
