#pragma once
// The session with the table server (provider "BBS"): sign-in, database lock, record
// services, SQL batches and the server's configuration parts. One object per program
// run, shared by every controller and model that needs the server.
//
// Every operation is one request and one answer over a fresh connection, taken under
// the process-wide table lock (login and logout excepted). Answers belong to the
// caller. Failures leave an operation as GfxException (code 10000, the operation's
// own text) or, when the server answers retcode 2 or 3, as GfxSocketException.
// The object may be used from several threads: exchanges interleave whole.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "jobcore/Export.h"

class GfxNode;
class GfxNodeEx;
class GfxException;

class JOBCORE_EXPORT CRequest {
public:
    CRequest();
    virtual ~CRequest();
    CRequest(const CRequest&) = delete;
    CRequest& operator=(const CRequest&) = delete;

    // ---- session (no traffic unless said) ----

    // Stores host and port. The first connect of the process also sets up the system
    // log from TarnwickClient.xml; an unusable file throws GfxException code 0.
    void connect(const std::string& host, int port);
    void putHostName(const std::string& host);
    void putPortNo(int port);
    std::string getHostName() const;
    int getPortNo() const;

    std::optional<std::string> getSessionId() const;
    // 1 once a communication failure has been reported to the user; never cleared here.
    int getCommunicationFailure() const;
    void putGUImode(bool guiMode);
    bool getGUImode() const;
    void putHahaha(const std::string& text);
    std::optional<std::string> getHahaha() const;
    void putSvrTmpDir(const std::string& folder);
    std::optional<std::string> getSvrTmpDir() const;
    void putLogin(int loggedIn);
    int getLogin() const;

    // ---- sign-in and session services ----

    // Not judged: the caller reads success, retcode and message itself.
    std::unique_ptr<GfxNodeEx> login(const std::string& id, const std::string& passwd,
                                     const std::string& datasource);
    std::unique_ptr<GfxNodeEx> loginDBToQuillon(const std::string& id, const std::string& passwd,
                                                const std::string& datasource);
    // Null without a login. Closes the system log in every case.
    std::unique_ptr<GfxNodeEx> logout();
    std::unique_ptr<GfxNodeEx> lock();
    std::unique_ptr<GfxNodeEx> unlock();
    // Sends a message the caller built completely (declaration, wps, request).
    std::unique_ptr<GfxNodeEx> send(const GfxNode& message);
    // Uploads a local file into the server temporary folder.
    std::unique_ptr<GfxNodeEx> ftp(const std::string& path);
    // A named configuration part ("SystemCoope", "QuillonConfig", ...); null when the
    // server refused with a message.
    std::unique_ptr<GfxNodeEx> GetServerXMLData(const std::string& name);
    // Null for a missing name, a refusal (retcode 90011 excepted) or a lost connection.
    std::unique_ptr<GfxNodeEx> checkDistFile(const std::optional<std::string>& name);

    // ---- record services ----

    std::unique_ptr<GfxNodeEx> item_count(const std::string& table, const std::optional<std::string>& filter);
    std::unique_ptr<GfxNodeEx> item_list(const std::string& table, const std::optional<std::string>& filter);
    std::unique_ptr<GfxNodeEx> item_get(const std::string& table, long objectId);
    // realDelete non-zero removes the row; otherwise it is marked deleted.
    std::unique_ptr<GfxNodeEx> item_delete(const std::string& table, long objectId, int realDelete);
    // record is a "board" element (name = table) holding one "object" with its "field"s.
    std::unique_ptr<GfxNodeEx> item_add(std::unique_ptr<GfxNode> record);
    std::unique_ptr<GfxNodeEx> item_edit(std::unique_ptr<GfxNode> record);
    // The same after unique_check(record, field); a failed check throws
    // "重複チェックでエラーが発生しました。" (10001 in GUI mode, 10000 otherwise).
    std::unique_ptr<GfxNodeEx> item_add(std::unique_ptr<GfxNode> record, const std::string& field);
    std::unique_ptr<GfxNodeEx> item_edit(std::unique_ptr<GfxNode> record, const std::string& field);

    // One column of the first matching row: empty when nothing matches, nullopt when
    // the row has no such column.
    std::optional<std::string> item_getval(const std::string& table, const std::optional<std::string>& filter,
                                           const std::string& field);
    // The full record of the first matching row; null when nothing matches.
    std::unique_ptr<GfxNodeEx> item_listget(const std::string& table, const std::optional<std::string>& filter);
    // Deletes every matching row; the number of rows listed, -1 after a failed step
    // (logged and, in GUI mode, shown; the rows before it stay deleted). A lost
    // connection while listing is first reported as item_list reports it.
    int item_delete2(const std::string& table, const std::optional<std::string>& filter, int realDelete);
    // 1 when no undeleted row of the record's table has the same value in field (or the
    // record has no such field). A duplicate shows a message box and gives 0; so does a
    // failed exchange, which also raises the communication failure flag. Only a session
    // refusal (GfxSocketException) leaves the call.
    int unique_check(const GfxNode& record, const std::string& field);

    // ---- SQL services ----

    // sqlList is a holder whose child "SqlList" holds one "Sql" (attribute value) per
    // statement. Null for a null list.
    std::unique_ptr<GfxNodeEx> execsql(std::unique_ptr<GfxNode> sqlList);
    std::unique_ptr<GfxNodeEx> execsqlTransaction(std::unique_ptr<GfxNode> sqlList);
    // The answer carries wps/answer/PrintType@Counter; null after a refusal other than 90011.
    std::unique_ptr<GfxNodeEx> getPrintTypeCounter(const std::string& typeName);

    // The printer rows of the departments listed under departmentList's "ObjectIDList"
    // (attribute value = department ObjectID), collected under one "Result" element.
    std::unique_ptr<GfxNodeEx> getPrinterInfoFromGroupObjectID(const GfxNode* departmentList);

private:
    enum class OnLostConnection { PassCaughtText, ShowBoxAndFlag, Flag, ShowCaughtMessage, Propagate };

    struct Endpoint {
        std::string host;
        int port = 0;
    };

    Endpoint Endpoint_() const;
    std::unique_ptr<GfxNodeEx> NewRequest_(std::string_view provider, std::string_view service,
                                           bool withSession) const;
    std::unique_ptr<GfxNodeEx> Exchange_(const GfxNode& request, OnLostConnection policy,
                                         const char* failureText, const std::string* attachment = nullptr);
    [[noreturn]] void ReportLostConnection_(GfxException& caught, OnLostConnection policy,
                                            const char* failureText);
    void MarkCommunicationFailure_();
    void ShowConnectionLostBox_() const;

    std::unique_ptr<GfxNodeEx> LoginImpl_(std::string_view service, const char* logText, const std::string& id,
                                          const std::string& passwd, const std::string& datasource);
    std::unique_ptr<GfxNodeEx> SessionCommand_(std::string_view service, const char* logPrefix,
                                               const char* description, const char* failureText);
    std::unique_ptr<GfxNodeEx> BoardRequest_(std::string_view service, const std::string& table,
                                             const std::optional<std::string>& filter, OnLostConnection policy,
                                             const char* failureText);
    std::unique_ptr<GfxNodeEx> ObjectRequest_(std::string_view service, const std::string& table, long objectId,
                                              OnLostConnection policy, const char* failureText);
    std::unique_ptr<GfxNodeEx> DeleteRequest_(const std::string& table, long objectId, int realDelete,
                                              OnLostConnection policy);
    std::unique_ptr<GfxNodeEx> RecordRequest_(std::string_view service, std::unique_ptr<GfxNode> record,
                                              const char* failureText);
    std::unique_ptr<GfxNodeEx> CheckedRecordRequest_(std::string_view service, std::unique_ptr<GfxNode> record,
                                                     const std::string& field, const char* logText,
                                                     const char* failureText);
    std::unique_ptr<GfxNodeEx> execsqlImpl_(std::string_view service, std::unique_ptr<GfxNode> sqlList);
    void CollectDepartmentPrinters_(const std::string& departmentId, GfxNode& result);

    mutable std::mutex m_stateMutex;  // guards the texts below
    std::optional<std::string> m_sessionId;
    std::string m_hostName;
    std::atomic<int> m_portNo{0};
    std::atomic<int> m_communicationFailure{0};
    std::atomic<bool> m_guiMode{true};
    std::optional<std::string> m_hahaha;
    std::optional<std::string> m_svrTmpDir;
    std::atomic<int> m_login{0};
};
