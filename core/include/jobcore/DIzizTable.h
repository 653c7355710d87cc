#pragma once
// The table query builder: record operations on the server's tables through the
// record services (item_list, item_add, item_edit). Columns are named in qualified
// form: a table keyword, a dot and the column ("header.HeaderID").
//
// Search
//   SetSearchArg pairs  ->  SetCondition  ->  ExecSearch  ->  GetResult / GetResultXml
//   - SetCondition: when the first pair names a bare table keyword ("printer") the
//     whole table is listed ("DeleteFlag=0"); otherwise the pairs become equalities
//     joined by " AND " (HeaderID='K0012' AND ServerStatus='1'), followed by
//     " AND DeleteFlag=0" unless the last SetSearchArg asked for deleted rows too.
//     Every value is written as a quoted SQL text with its apostrophes doubled, so a
//     job number or a name with an apostrophe stays one value and never widens the
//     filter. The table is the table part of the last pair.
//   - ExecSearch: item_list; an empty answer is only logged (level 2). Each record
//     becomes a map from qualified column to value, for the columns the schema table
//     lists for that table (a record without a column gives a map without that key);
//     a table outside the schema table gives no maps. GetResultXml is a copy of the
//     answer's wps/answer element with every attribute of every record.
//
// Insert / Update
//   The pairs become one record element: board (name = table of the first pair),
//   object (id = the "ObjectID" pair's value; empty for Insert), and a field per
//   other pair, in order. The first pair must be the ObjectID.
//
// Failures: GfxException 10004 "検索条件が設定されていません。" for a search without
// pairs; 10000 for a column that is no plain name; record service failures leave
// Search as CRequest raised them, and Insert and Update as GfxException 10000 with the
// caught message.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jobcore/CBaseController.h"
#include "jobcore/Export.h"

class GfxNode;
class GfxNodeEx;

class JOBCORE_EXPORT DIzizTable : public CBaseController {
public:
    // Qualified column -> value.
    using RecordMap = std::map<std::string, std::string>;
    using ColumnValue = std::pair<std::string, std::string>;

    static constexpr long kNoSearchCondition = 10004;

    DIzizTable();
    ~DIzizTable() override;

    // excludeDeleted: the last call's flag counts for the next search.
    virtual void SetSearchArg(std::string_view column, std::string_view value, bool excludeDeleted = true);
    virtual void ClearSearchArg();
    // Clears the result and searches with the pairs set.
    virtual void Search();
    // Children of the last answer's wps/answer (0 before any search).
    virtual int GetCount() const;
    // Valid until the next search.
    virtual const std::vector<RecordMap>& GetResult() const;
    // The last answer's wps/answer element; null before a search or when the answer had none.
    virtual const GfxNode* GetResultXml() const;
    virtual void SetUpdateArg(std::string_view column, std::string_view value);
    virtual void ClearUpdateArg();
    // Changes the record named by the ObjectID pair.
    virtual void Update();

    void SetInsertArg(std::string_view column, std::string_view value);
    void ClearInsertArg();
    // Adds a record; the answer's wps/answer text (the new ObjectID), nullopt when it has none.
    std::optional<std::string> Insert();

    // The steps of Search.
    void SetCondition();
    void ExecSearch();
    void ClearRecordMap();

    const std::string& GetCondition() const { return m_condition; }
    const std::string& GetTable() const { return m_table; }

    // The qualified columns the schema table gives a table keyword, in order; empty
    // for any other name.
    static const std::vector<std::string>& SchemaColumns(std::string_view table);

private:
    std::unique_ptr<GfxNode> RecordElement_(const std::vector<ColumnValue>& pairs, bool forUpdate) const;
    std::string FieldOf_(const std::string& qualifiedColumn) const;

    std::unique_ptr<GfxNodeEx> m_searchAnswer;
    std::unique_ptr<GfxNode> m_searchResult;
    std::string m_condition;
    std::string m_table;
    bool m_excludeDeleted = true;
    std::vector<ColumnValue> m_searchArgs;
    std::vector<ColumnValue> m_updateArgs;
    std::vector<ColumnValue> m_insertArgs;
    std::vector<RecordMap> m_result;
};
