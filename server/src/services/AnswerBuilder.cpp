/*
 * Builds the answer frame. The constructor starts an answer node that says success. fail and
 * refuse overwrite its status attributes and drop the gathered payload. bytes writes the node's
 * attributes, text and children, then the payload text, then the records, converting each part
 * from UTF-8 to CP932. bytes empties the payload text and the records as it goes, so a second call
 * yields the frame without them.
 */
#include "services/AnswerBuilder.h"

#include "dav/GfxEncoding.h"
#include "dav/GfxHex.h"
#include "dav/GfxXmlEscape.h"
#include "util/XmlTag.h"

namespace tarnwickd::services {

AnswerBuilder::AnswerBuilder(AnswerLimits limits)
    : m_answer(std::make_unique<GfxNodeEx>(GfxNode::kElement, "answer")), m_records(limits) {
    m_answer->setAttr("success", "true");
    m_answer->setAttr("retcode", 0);
}

void AnswerBuilder::fail(int retcode, std::string_view message) {
    m_retcode = retcode;
    m_failureText = message;
    m_records.clear();
    m_payloadXml.clear();
    m_answer->setAttr("success", "false");
    m_answer->setAttr("retcode", retcode);
    // The message is sent only as a hex dump of the text.
    m_answer->setAttr("message", gfxHexDump(message));
}

void AnswerBuilder::refuse(int retcode, std::string_view message) {
    fail(retcode, message);
    // fail has just set success to "false", so this puts "true" back. The retcode and message
    // stay, and the records and payload stay dropped. m_retcode is nonzero, so succeeded() still
    // reports false and the exchange is logged as a failure.
    m_answer->setAttr("success", "true");
}

std::string AnswerBuilder::bytes() {
    std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><wps>";
    util::XmlTag answerTag(head, "answer");
    // The node's attributes are copied onto the tag, so the answer element is opened in head
    // before its text and children are appended.
    for (const auto& [name, value] : m_answer->getAttrs()) answerTag.attribute(name, value);
    answerTag.open();
    dav::appendEscapedText(m_answer->getText(), head);
    for (int i = 0; i < m_answer->getChildSize(); ++i) head += m_answer->getChild(i)->getXml(false);
    constexpr std::string_view kTail = "</answer></wps>";

    std::string out;
    out.reserve(head.size() + m_payloadXml.size() + m_records.text().size() + kTail.size());
    dav::appendUtf8AsCp932(head, out);
    dav::appendUtf8AsCp932(m_payloadXml, out);
    m_payloadXml.clear();
    dav::appendUtf8AsCp932(m_records.text(), out);
    m_records.clear();
    dav::appendUtf8AsCp932(kTail, out);
    return out;
}

}  // namespace tarnwickd::services
