// The query builder's search: pairs, the filter they make, the item_list exchange and
// the result maps.

#include "jobcore/DIzizTable.h"

#include <algorithm>
#include <cctype>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "protocol/SqlLiteral.h"

namespace {

constexpr long kRequestFailureCode = 10000;
// Appended to the filter so that rows marked deleted are left out.
constexpr const char* kDeletedExcluded = "DeleteFlag=0";

// Accepts only a non-empty name of ASCII letters, digits and underscores. The unsigned char cast
// keeps isalnum defined for bytes above 127.
bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

// A bare table name, as opposed to a table.column name, is known by having schema columns.
bool isTableKeyword(std::string_view name) { return !DIzizTable::SchemaColumns(name).empty(); }

}  // namespace

DIzizTable::DIzizTable() = default;
DIzizTable::~DIzizTable() = default;

// The excludeDeleted flag of the last call applies to the whole search.
void DIzizTable::SetSearchArg(std::string_view column, std::string_view value, bool excludeDeleted) {
    m_searchArgs.emplace_back(std::string(column), std::string(value));
    m_excludeDeleted = excludeDeleted;
}

void DIzizTable::ClearSearchArg() { m_searchArgs.clear(); }

void DIzizTable::SetUpdateArg(std::string_view column, std::string_view value) {
    m_updateArgs.emplace_back(std::string(column), std::string(value));
}

void DIzizTable::ClearUpdateArg() { m_updateArgs.clear(); }

void DIzizTable::SetInsertArg(std::string_view column, std::string_view value) {
    m_insertArgs.emplace_back(std::string(column), std::string(value));
}

void DIzizTable::ClearInsertArg() { m_insertArgs.clear(); }

// Earlier results are dropped before the check for search pairs, so a search that fails leaves no
// stale rows, answer or XML behind.
void DIzizTable::Search() {
    ClearRecordMap();
    m_searchAnswer.reset();
    m_searchResult.reset();
    if (m_searchArgs.empty()) GFX_THROW(kNoSearchCondition, "検索条件が設定されていません。");
    SetCondition();
    ExecSearch();
}

// The column part goes into the filter as it stands, so only a plain name may.
std::string DIzizTable::FieldOf_(const std::string& qualifiedColumn) const {
    std::optional<std::string> field = getFieldName(qualifiedColumn);
    if (!field || !isPlainName(*field) || !isPlainName(getTableName(qualifiedColumn))) {
        GFX_THROW(kRequestFailureCode, "列名 \"" + qualifiedColumn + "\" は テーブル名.列名 ではありません。");
    }
    return *field;
}

// When the first pair names a bare table, the search covers that whole table minus deleted rows,
// and the other pairs are ignored. Otherwise the pairs become field=quoted value terms joined by
// AND. Only the field part enters the filter and the table comes from the last pair, so
// {file.HeaderID, file.SerialID} searches table file for HeaderID and SerialID.
void DIzizTable::SetCondition() {
    m_condition.clear();
    m_table.clear();
    if (m_searchArgs.empty()) return;
    if (isTableKeyword(m_searchArgs.front().first)) {
        m_table = m_searchArgs.front().first;
        m_condition = kDeletedExcluded;
        return;
    }
    for (const auto& [column, value] : m_searchArgs) {
        if (!m_condition.empty()) m_condition += " AND ";
        m_condition += FieldOf_(column) + "=" + jobcore_protocol::quoteSqlText(value);
        m_table = getTableName(column);
    }
    if (m_excludeDeleted) m_condition += std::string(" AND ") + kDeletedExcluded;
}

// A missing answer is logged as "no match", like an empty one. The rows keep only the schema
// columns of the searched table, keyed by their qualified names, and a missing attribute leaves
// its key out. Rows are appended here, so Search clears them first.
void DIzizTable::ExecSearch() {
    CRequest* request = getRequest();
    if (request == nullptr) GFX_THROW(kRequestFailureCode, "リクエスト用クラスの取得に失敗しました。");
    m_searchAnswer = request->item_list(m_table, m_condition);
    const GfxNode* answer = m_searchAnswer ? jobcore_protocol::answerElement(*m_searchAnswer) : nullptr;
    if (answer == nullptr || answer->getChildSize() == 0) {
        DIZIZ_SYSLOG(EL_WARNING) << "テーブル:" << m_table << ", 検索式:" << m_condition
                                 << " で合致するデータがありませんでした。";
    }
    // Keeps a deep copy of the answer element for GetResultXml, or nothing when there is no
    // answer.
    m_searchResult = answer != nullptr ? answer->duplicate(true) : nullptr;
    if (answer == nullptr) return;
    const std::vector<std::string>& columns = SchemaColumns(m_table);
    if (columns.empty()) return;
    for (int i = 0; i < answer->getChildSize(); ++i) {
        const GfxNode& record = *answer->getChild(i);
        if (record.getName() != "record") continue;
        RecordMap map;
        for (const std::string& column : columns) {
            if (const std::string* value = record.getAttr(*getFieldName(column))) map.emplace(column, *value);
        }
        m_result.push_back(std::move(map));
    }
}

void DIzizTable::ClearRecordMap() { m_result.clear(); }

// Counts every child of the answer, records or not, so the count can differ from
// GetResult().size().
int DIzizTable::GetCount() const {
    const GfxNode* answer = m_searchAnswer ? jobcore_protocol::answerElement(*m_searchAnswer) : nullptr;
    return answer != nullptr ? answer->getChildSize() : 0;
}

const std::vector<DIzizTable::RecordMap>& DIzizTable::GetResult() const { return m_result; }

const GfxNode* DIzizTable::GetResultXml() const { return m_searchResult.get(); }
