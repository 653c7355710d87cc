#pragma once
// The answer document of one exchange: wps/answer with success, retcode, message
// (hex of the text's CP932 bytes), session-id and the payload. Records of SQL and
// record services are written as XML while the rows arrive (RecordsXml); services
// with many elements of their own (the searches) write them as XML text into
// payloadXml(); other payload is built as nodes under answer(). In the answer the
// nodes come first, then the payload text, then the records.

#include <memory>
#include <string>
#include <string_view>

#include "dav/GfxNode.h"
#include "services/RecordsXml.h"

namespace tarnwickd::services {

class AnswerBuilder {
public:
    explicit AnswerBuilder(AnswerLimits limits = {});  // success "true", retcode 0

    GfxNode& answer() noexcept { return *m_answer; }
    // Payload elements as XML text (UTF-8), each standing on its own.
    std::string& payloadXml() noexcept { return m_payloadXml; }
    // Fails the answer; records and payload text already gathered are dropped.
    void fail(int retcode, std::string_view message);
    // A refusal that the service reports inside a delivered answer: success stays
    // "true" while retcode and message say no. The document-server services answer
    // this way because their clients read retcode and message only from answers
    // that got through (a "false" answer reaches them as nothing at all).
    void refuse(int retcode, std::string_view message);
    void setSessionId(std::string_view id) { m_answer->setAttr("session-id", id); }
    // Where rows go, one record element each, after the answer's other children.
    sql::RowSink& records() noexcept { return m_records; }

    bool succeeded() const noexcept { return m_retcode == 0; }
    int retcode() const noexcept { return m_retcode; }
    const std::string& failureText() const noexcept { return m_failureText; }
    // The answer's frame XML: CP932 bytes under a Shift_JIS declaration. The records
    // are handed over, so that they are not held twice.
    std::string bytes();

private:
    std::unique_ptr<GfxNode> m_answer;
    std::string m_payloadXml;
    RecordsXml m_records;
    int m_retcode = 0;
    std::string m_failureText;
};

}  // namespace tarnwickd::services
