#pragma once
// The answer document of one exchange: wps/answer with success, retcode, message
// (hex of the text's CP932 bytes), session-id and the payload.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dav/GfxNode.h"
#include "sql/ResultRows.h"

namespace tarnwickd::services {

class AnswerBuilder {
public:
    AnswerBuilder();  // success "true", retcode 0

    GfxNode& answer() noexcept { return *m_answer; }
    void fail(int retcode, std::string_view message);
    // A refusal that the service reports inside a delivered answer: success stays
    // "true" while retcode and message say no. The document-server services answer
    // this way because their clients read retcode and message only from answers
    // that got through (a "false" answer reaches them as nothing at all).
    void refuse(int retcode, std::string_view message);
    void setSessionId(std::string_view id) { m_answer->setAttr("session-id", id); }
    // One record element per row; NULL columns are left out of the record.
    void addRecords(const std::vector<sql::ResultRow>& rows);

    bool succeeded() const noexcept { return m_retcode == 0; }
    int retcode() const noexcept { return m_retcode; }
    const std::string& failureText() const noexcept { return m_failureText; }
    // The answer's frame XML: CP932 bytes under a Shift_JIS declaration.
    std::string bytes() const;

private:
    std::unique_ptr<GfxNodeEx> m_document;
    GfxNode* m_answer;
    int m_retcode = 0;
    std::string m_failureText;
};

}  // namespace tarnwickd::services
