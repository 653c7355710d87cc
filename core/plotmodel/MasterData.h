#pragma once
// The server's master data as one conversion reads it. Each distinct question (table
// and condition) is sent once per conversion and its rows kept, so departments that
// share printers, and drawings that share departments, cost no further exchanges.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dav/GfxNode.h"

class CRequest;

namespace plotmodel {

class MasterData {
public:
    explicit MasterData(CRequest& request) : m_request(request) {}

    CRequest& Request() const { return m_request; }

    // The record rows of item_list(table, condition); a failed request leaves as the
    // request's exception and is asked again next time.
    const std::vector<const GfxNode*>& List(const std::string& table, const std::string& condition);
    // The first row, or null.
    const GfxNode* First(const std::string& table, const std::string& condition);

    // CoopName of the server's "SystemCoope" part; empty when the server has none.
    const std::string& CooperationMode();

    // Exchanges this object has made.
    int ExchangeCount() const { return m_exchanges; }

private:
    struct Answer {
        std::unique_ptr<GfxNodeEx> document;
        std::vector<const GfxNode*> rows;
    };

    CRequest& m_request;
    std::map<std::pair<std::string, std::string>, Answer> m_answers;
    std::unique_ptr<std::string> m_cooperationMode;
    int m_exchanges = 0;
};

}  // namespace plotmodel
