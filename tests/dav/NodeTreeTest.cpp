/*
 * Exercises the GfxNode tree: attributes, path lookups, child editing, deep copies and XML output,
 * on small trees built with spawn and setAttr. answerDocument supplies a two-record document
 * shared by several tests, and other tests build plain element or document nodes directly. The
 * expected XML strings fix attribute order, escaping, self-closing of empty elements and the
 * compact and indented forms.
 */
#include <gtest/gtest.h>

#include "dav/GfxNode.h"

namespace {

// <wps><answer success="true"><record id="1" name="a"/><record id="2" name="b"/></answer></wps>
std::unique_ptr<GfxNodeEx> answerDocument() {
    auto document = GfxNodeEx::newDocument();
    GfxNode* answer = document->spawn("wps")->spawn("answer");
    answer->setAttr("success", "true");
    // The two records differ in both id and name, so a first-match lookup and a filtered lookup
    // return different records.
    for (int i = 1; i <= 2; ++i) {
        GfxNode* record = answer->spawn("record");
        record->setAttr("id", i);
        record->setAttr("name", i == 1 ? "a" : "b");
    }
    return document;
}

// Setting an existing name replaces its value where it stands, so "b" stays first with value 3,
// and integers are written in decimal. getNextAttr walks the same order, advances pos itself and
// returns false after the last attribute.
TEST(NodeTree, AttributesKeepInsertionOrderAndReplaceInPlace) {
    GfxNode node(GfxNode::kElement, "e");
    node.setAttr("b", "1");
    node.setAttr("a", "2");
    node.setAttr("b", "3");
    node.setAttr("n", 42LL);
    EXPECT_EQ(node.getXml(), "<e b=\"3\" a=\"2\" n=\"42\"/>");
    EXPECT_EQ(node.getAttr("missing"), nullptr);

    int pos = 0;
    std::string name, value, seen;
    while (node.getNextAttr(pos, name, value)) seen += name + "=" + value + ";";
    EXPECT_EQ(seen, "b=3;a=2;n=42;");
}

// A path returns the first match in document order; with a name/value filter it returns the first
// match whose attribute has that value. An empty path, an empty segment or a missing element gives
// null.
TEST(NodeTree, PathLookUpWithFilterAndDocumentOrder) {
    auto document = answerDocument();
    EXPECT_EQ(document->getChild("wps/answer/record")->getAttrOr("id"), "1");
    EXPECT_EQ(document->getChild("wps/answer/record", "name", "b")->getAttrOr("id"), "2");
    EXPECT_EQ(document->getChild("wps/answer/record", "name", "zzz"), nullptr);
    EXPECT_EQ(document->getChild("wps/nothing"), nullptr);
    EXPECT_EQ(document->getChild(""), nullptr);
    EXPECT_EQ(document->getChild("wps//answer"), nullptr);

    // The first "group" leads nowhere; the look-up goes on to the second one.
    GfxNode root(GfxNode::kDocument);
    root.spawn("group");
    root.spawn("group")->spawn("item", "found");
    EXPECT_EQ(root.getChild("group/item")->getText(), "found");
}

// A trailing slash selects the element's text node, which carries the text as its name; after
// setText the same path gives the new text.
TEST(NodeTree, TrailingSlashYieldsTheTextNode) {
    auto document = GfxNodeEx::newDocument();
    document->spawn("wps")->spawn("answer", "12");
    GfxNode* count = document->getChild("wps/answer/");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getName(), "12");
    document->getChild("wps/answer")->setText("13");
    EXPECT_EQ(document->getChild("wps/answer/")->getName(), "13");
    EXPECT_EQ(document->getChild("wps/"), nullptr);  // "wps" has no text: no node
}

// insert places the new node before the given sibling, add appends, and getChildIndex counts from
// zero.
TEST(NodeTree, AddInsertDeleteAndDuplicate) {
    GfxNode parent(GfxNode::kElement, "p");
    GfxNode* b = parent.spawn("b");
    parent.insert(std::make_unique<GfxNode>(GfxNode::kElement, "a"), b);
    parent.add(std::make_unique<GfxNode>(GfxNode::kElement, "c"));
    EXPECT_EQ(parent.getXml(), "<p><a/><b/><c/></p>");
    EXPECT_EQ(parent.getChildIndex(b), 1);
    EXPECT_EQ(b->getParent(), &parent);

    // del(node, false) detaches the child and hands it back with its parent cleared. The default
    // form and the index form return null: del(0) removes "a" for good, while del(5) is past the
    // end and changes nothing.
    std::unique_ptr<GfxNode> detached = parent.del(b, false);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->getParent(), nullptr);
    EXPECT_EQ(parent.getXml(), "<p><a/><c/></p>");
    EXPECT_EQ(parent.del(detached.get()), nullptr);  // no longer a child: nothing happens
    EXPECT_EQ(parent.del(0), nullptr);
    EXPECT_EQ(parent.del(5), nullptr);
    EXPECT_EQ(parent.getXml(), "<p><c/></p>");

    // duplicate(true) copies the whole subtree with text and attributes; the copy outlives clear()
    // on the original, and its children point to the copy as parent.
    parent.getChild(0)->spawn("d", "x")->setAttr("k", "v");
    std::unique_ptr<GfxNode> copy = parent.duplicate(true);
    parent.clear();
    EXPECT_EQ(copy->getXml(), "<p><c><d k=\"v\">x</d></c></p>");
    EXPECT_EQ(parent.getChildSize(), 0);
    EXPECT_EQ(copy->getChild(0)->getParent(), copy.get());
}

// The root and nested nodes of the copy can still be cast to GfxNodeEx.
TEST(NodeTree, DuplicateKeepsTheDynamicType) {
    auto document = answerDocument();
    std::unique_ptr<GfxNode> copy = document->duplicate(true);
    EXPECT_NE(dynamic_cast<GfxNodeEx*>(copy.get()), nullptr);
    EXPECT_NE(dynamic_cast<GfxNodeEx*>(copy->getChild("wps/answer/record")), nullptr);
}

// Attribute values escape the quote, angle brackets, ampersand and newline (as &#10;), text
// escapes < and &, and a childless element is self-closed. getXml(true) puts each child on its own
// line indented by two spaces, and a document node adds the Shift_JIS declaration.
TEST(NodeTree, XmlTextEscapesAndFormats) {
    GfxNode node(GfxNode::kElement, "e");
    node.setAttr("q", "a\"b<c>&\nd");
    node.spawn("t", "1 < 2 & 3");
    node.spawn("empty");
    EXPECT_EQ(node.getXml(), "<e q=\"a&quot;b&lt;c&gt;&amp;&#10;d\"><t>1 &lt; 2 &amp; 3</t><empty/></e>");
    EXPECT_EQ(node.getXml(true), "<e q=\"a&quot;b&lt;c&gt;&amp;&#10;d\">\n  <t>1 &lt; 2 &amp; 3</t>\n  <empty/>\n</e>");

    auto document = GfxNodeEx::newDocument();
    document->spawn("root");
    EXPECT_EQ(document->getXml(), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root/>");
}

}  // namespace
