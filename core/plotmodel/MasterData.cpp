/*
 * Answers master-data questions through one CRequest and keeps each answer keyed by its table and
 * condition. List and First therefore send a question only the first time it is asked, and
 * CooperationMode is fetched once in the same way. Each real exchange increments the count that
 * ExchangeCount reports.
 */
#include "plotmodel/MasterData.h"

#include "jobcore/CRequest.h"
#include "protocol/RecordAnswers.h"

namespace plotmodel {

const std::vector<const GfxNode*>& MasterData::List(const std::string& table, const std::string& condition) {
    auto key = std::make_pair(table, condition);
    // The cached rows point into the document stored beside them, so they stay valid while this
    // object lives.
    if (auto found = m_answers.find(key); found != m_answers.end()) return found->second.rows;
    ++m_exchanges;
    Answer answer;
    answer.document = m_request.item_list(table, condition);
    if (answer.document) {
        // A null document is kept with no rows, so that question is not sent again.
        for (GfxNode* row : jobcore_protocol::recordRows(*answer.document)) answer.rows.push_back(row);
    }
    return m_answers.emplace(std::move(key), std::move(answer)).first->second.rows;
}

const GfxNode* MasterData::First(const std::string& table, const std::string& condition) {
    const std::vector<const GfxNode*>& rows = List(table, condition);
    return rows.empty() ? nullptr : rows.front();
}

const std::string& MasterData::CooperationMode() {
    if (!m_cooperationMode) {
        ++m_exchanges;
        const std::unique_ptr<GfxNodeEx> answer = m_request.GetServerXMLData("SystemCoope");
        const GfxNode* part = answer ? answer->getChild("wps/answer/SystemCoope") : nullptr;
        // A missing SystemCoope part is kept as an empty string, so it is also asked only once.
        m_cooperationMode = std::make_unique<std::string>(part != nullptr ? part->getAttrOr("CoopName") : "");
    }
    return *m_cooperationMode;
}

}  // namespace plotmodel
