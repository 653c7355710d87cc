#include "services/AnswerBuilder.h"

#include <cctype>

#include "dav/GfxFrame.h"
#include "dav/GfxHex.h"

namespace tarnwickd::services {

namespace {

// Column names become attribute names; an expression without an alias such as
// "count(*)" would not be one, so what XML does not allow becomes "_".
std::string attributeNameOf(const std::string& column) {
    std::string name = column;
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = byte >= 0x80 || std::isalnum(byte) || c == '_' || c == '-' || c == '.';
        if (!allowed) c = '_';
    }
    if (name.empty()) return "_";
    const auto first = static_cast<unsigned char>(name.front());
    if (first < 0x80 && !std::isalpha(first) && first != '_') name.insert(name.begin(), '_');
    return name;
}

}  // namespace

AnswerBuilder::AnswerBuilder() : m_document(GfxNodeEx::newDocument()) {
    m_answer = m_document->spawn("wps")->spawn("answer");
    m_answer->setAttr("success", "true");
    m_answer->setAttr("retcode", 0);
}

void AnswerBuilder::fail(int retcode, std::string_view message) {
    m_retcode = retcode;
    m_failureText = message;
    m_answer->setAttr("success", "false");
    m_answer->setAttr("retcode", retcode);
    m_answer->setAttr("message", gfxHexDump(message));
}

void AnswerBuilder::refuse(int retcode, std::string_view message) {
    fail(retcode, message);
    m_answer->setAttr("success", "true");
}

void AnswerBuilder::addRecords(const std::vector<sql::ResultRow>& rows) {
    for (const auto& row : rows) {
        GfxNode* record = m_answer->spawn("record");
        for (const auto& [column, value] : row) {
            if (value) record->setAttr(attributeNameOf(column), *value);
        }
    }
}

std::string AnswerBuilder::bytes() const { return dav::serializeMessage(*m_document); }

}  // namespace tarnwickd::services
