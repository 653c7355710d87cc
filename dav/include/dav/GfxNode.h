#pragma once
// The element tree every structured value of the system travels in: documents,
// elements with ordered attributes and text, and the XML declaration.
//
// Ownership: a node owns its children. Destroying, copying and writing a tree work
// without recursion, so that any depth is safe. Nodes handed to add/insert are taken over;
// duplicate and detaching del hand a node back to the caller. Raw pointers only
// observe and stay valid until the node is removed or its parent destroyed.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GfxNode {
public:
    enum NodeType : int { kDocument = 0, kElement = 1, kText = 3, kDeclaration = 5 };
    using Attribute = std::pair<std::string, std::string>;

    explicit GfxNode(int type = kElement, std::string name = {});
    virtual ~GfxNode();
    GfxNode(const GfxNode&) = delete;
    GfxNode& operator=(const GfxNode&) = delete;

    int getType() const noexcept { return m_type; }
    void setType(int type) noexcept { m_type = type; }
    const std::string& getName() const noexcept { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // Attributes keep their insertion order; setting an existing one replaces its value.
    const std::string* getAttr(std::string_view name) const noexcept;
    std::string getAttrOr(std::string_view name, std::string_view fallback = {}) const;
    void setAttr(std::string_view name, std::string_view value);
    void setAttr(std::string_view name, long long number);  // written in decimal
    bool removeAttr(std::string_view name);
    const std::vector<Attribute>& getAttrs() const noexcept { return m_attrs; }
    // Walks the attributes: fills name and value at pos and advances it; false at the end.
    bool getNextAttr(int& pos, std::string& name, std::string& value) const;

    const std::string& getText() const noexcept { return m_text; }
    void setText(std::string text);
    void appendText(std::string_view text);

    int getChildSize() const noexcept { return static_cast<int>(m_children.size()); }
    GfxNode* getChild(int index) const noexcept;
    // The first node, in document order, reached from this node's children along the
    // "/"-separated element path; the last step may be filtered on attr = value.
    // A path ending in "/" yields the reached element's text node, whose name is the
    // element's text (how counts come back from the server). Null when none.
    GfxNode* getChild(std::string_view path, std::string_view attr = {},
                      std::string_view value = {}) const;
    int getChildIndex(const GfxNode* child) const noexcept;  // -1 when not a child
    GfxNode* getParent() const noexcept { return m_parent; }

    GfxNode* spawn(std::string name, std::string text = {});
    GfxNode* add(std::unique_ptr<GfxNode> node);
    // Inserts before `before` (a child of this node); appends when before is null or not a child.
    GfxNode* insert(std::unique_ptr<GfxNode> node, const GfxNode* before);
    // Removes a child. With free the child is destroyed and null returned; without
    // it the detached child is handed back. Null when it is not a child.
    std::unique_ptr<GfxNode> del(const GfxNode* child, bool free = true);
    std::unique_ptr<GfxNode> del(int index, bool free = true);
    void clear();

    // A copy of the same dynamic type; deep copies the whole subtree.
    std::unique_ptr<GfxNode> duplicate(bool deep = true) const;

    // The subtree as XML text (UTF-8). A document writes its declaration and children;
    // formatted output puts every element on its own line, indented by two spaces.
    std::string getXml(bool formatted = false) const;

protected:
    virtual std::unique_ptr<GfxNode> makeEmpty(int type, std::string name) const;

private:
    void adopt(GfxNode& child) noexcept { child.m_parent = this; }
    std::unique_ptr<GfxNode> shallowCopy() const;

    int m_type;
    std::string m_name;
    std::string m_text;
    std::vector<Attribute> m_attrs;
    std::vector<std::unique_ptr<GfxNode>> m_children;
    GfxNode* m_parent = nullptr;
    mutable std::unique_ptr<GfxNode> m_textNode;  // built on demand for the "path/" form
};

// A node tree that travels over GfxSock: requests, answers, documents read from files.
class GfxNodeEx : public GfxNode {
public:
    using GfxNode::GfxNode;

    // An empty document: a root holding the declaration version="1.0" encoding="Shift_JIS".
    static std::unique_ptr<GfxNodeEx> newDocument();

protected:
    std::unique_ptr<GfxNode> makeEmpty(int type, std::string name) const override;
};
