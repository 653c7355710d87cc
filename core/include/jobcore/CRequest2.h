#pragma once
// The requests that need no table session (provider "PMSSV"): the server's own
// settings and lists, printer control, the document servers and the QUILLON
// document-management server.
//
// Every operation runs one exchange under the process-wide management lock and
// returns the answer (owned by the caller) or null; failures never leave an
// operation: they are logged, some shown in GUI mode, and null (or false) returned.
// Call connect before the object is shared between threads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobcore/Export.h"

class GfxNode;
class GfxNodeEx;

namespace jobcore_protocol {
struct ManagementOperation;
}

class JOBCORE_EXPORT CRequest2 {
public:
    CRequest2();
    virtual ~CRequest2();
    CRequest2(const CRequest2&) = delete;
    CRequest2& operator=(const CRequest2&) = delete;

    // Stores host and port. The first connect of the process also sets up the system
    // log from TarnwickClient.xml; an unusable file throws GfxException code 0.
    void connect(const std::string& host, int port);
    const std::string& getHostName() const { return m_hostName; }
    int getPortNo() const { return m_portNo; }
    void putGUImode(bool guiMode) { m_guiMode = guiMode; }
    bool getGUImode() const { return m_guiMode; }

    // Hold the management lock across several operations of the calling thread (the
    // operations take it again; it is re-entrant for its holder). Pair every lock with
    // an unlock on the same thread.
    void lock();
    void unlock();

    // ---- server settings and lists ----
    std::unique_ptr<GfxNodeEx> getOption();
    std::unique_ptr<GfxNodeEx> execCheck(long objectId);
    std::unique_ptr<GfxNodeEx> getPrinterInfo(const GfxNode& info);
    std::unique_ptr<GfxNodeEx> getPrinterList();
    std::unique_ptr<GfxNodeEx> getStampLayoutList();
    std::unique_ptr<GfxNodeEx> getSouhuLayoutList();
    std::unique_ptr<GfxNodeEx> getVexelServerInfo();
    std::unique_ptr<GfxNodeEx> getRouterList();

    // ---- printers (a missing printer name or id sends nothing and returns null) ----
    std::unique_ptr<GfxNodeEx> getPrinterAfterProcList(const std::optional<std::string>& printer);
    std::unique_ptr<GfxNodeEx> getFreeSizeInfo(const std::optional<std::string>& printer);
    std::unique_ptr<GfxNodeEx> restartPrinter(const std::vector<long>& printerIds);
    std::unique_ptr<GfxNodeEx> deleteSpoolData(const std::optional<std::string>& printerId,
                                               const std::optional<std::string>& ownerId);

    // ---- searches: true when the server found; a null result receives the answer
    // itself, a given one collects the found entries under its own wps/answer ----
    bool getSearchWindowsFiles(const GfxNode& condition, std::unique_ptr<GfxNodeEx>& result);
    bool getSearchQuillonFiles(const GfxNode& condition, std::unique_ptr<GfxNodeEx>& result);

    // ---- QUILLON (its own failure codes come back unjudged in QuillonMessage@ErrCode) ----
    std::unique_ptr<GfxNodeEx> loginQuillon(const std::string& user, const std::string& pass);
    std::unique_ptr<GfxNodeEx> getQuillonUserInformation(const std::string& name);
    std::unique_ptr<GfxNodeEx> getQuillonUserName(long userId);
    std::unique_ptr<GfxNodeEx> getQuillonUserNameList(const GfxNode& list);
    std::unique_ptr<GfxNodeEx> getQuillonUserAndOrganizationList();
    std::unique_ptr<GfxNodeEx> getQuillonclasslist();
    std::unique_ptr<GfxNodeEx> getOutputQuillonFile(const std::string& deploymentId, const std::string& outPath);
    std::unique_ptr<GfxNodeEx> getOutputQuillonDispFile(const std::string& entryId, const std::string& outPath);
    std::unique_ptr<GfxNodeEx> getQuillonFilePaperSize(const GfxNode& list);

private:
    std::unique_ptr<GfxNodeEx> Run_(const jobcore_protocol::ManagementOperation& operation,
                                    std::unique_ptr<GfxNode> parameter, std::string_view startDetail = {});
    std::unique_ptr<GfxNodeEx> RunWithParameters_(const jobcore_protocol::ManagementOperation& operation,
                                                  std::vector<std::unique_ptr<GfxNode>> parameters,
                                                  std::string_view startDetail = {});
    bool Search_(std::string_view service, const GfxNode& condition, std::unique_ptr<GfxNodeEx>& result);

    std::string m_hostName;
    int m_portNo = 0;
    bool m_guiMode = true;
};
