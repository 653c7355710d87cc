#pragma once
// What one run of the client knows once it has started: the configuration, the server
// and the one table-server session, the signed-in user, and the settings the server
// keeps for its clients (search folders, conversion table, options). The application
// object owns it; every screen works through it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/ClientConfiguration.h"

class CRequest;
class CRequest2;
class GfxNodeEx;
class GfxExceptionBase;

namespace client {

struct ServerEndpoint {
    std::string host;
    int port = 0;
};

// The signed-in user as the screens need it.
struct UserIdentity {
    std::string displayName;
    std::string userObjectId;  // decimal text
    std::string password;      // clear text, for the password change and QUILLON searches
    std::string departmentObjectId;
    std::string departmentName;
    int role = 0;  // 0 general user (一般); any other value administrator (管理者)

    bool isAdministrator() const { return role != 0; }
};

// One entry of the server's conversion table ("ConvertToTiff"): a file type and its extensions.
struct ConversionEntry {
    std::string typeName;
    std::vector<std::string> extensions;
};

// A plot the print tool handed over on the command line (start mode 1).
struct HandOverPlot {
    std::string distributionList;    // DIS
    std::string originalDepartment;  // DEP
    std::string drawingList;         // DRW
    std::string initialKind;         // NEWKIND
    std::string initialPattern;      // NEWPATTERN
};

inline constexpr const char* kOtherMode = "OTHER";
inline constexpr const char* kQuillonMode = "QUILLON";

class ClientSession {
public:
    explicit ClientSession(std::filesystem::path programFolder);
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    const std::filesystem::path& programFolder() const { return m_programFolder; }
    ClientConfiguration& config() { return m_config; }
    const ClientConfiguration& config() const { return m_config; }

    // ---- the server ----
    // Name and port as read from the configuration at start (and after the server dialog).
    const ServerEndpoint& server() const { return m_server; }
    void setServer(ServerEndpoint server) { m_server = std::move(server); }
    // The one table-server session, connected at start and used by every screen.
    CRequest& request() { return *m_request; }
    // A management request bound to the configured server, for one operation.
    std::unique_ptr<CRequest2> NewRequest2() const;
    // The answer of getOption, kept for the whole run.
    const GfxNodeEx* options() const { return m_options.get(); }
    void setOptions(std::unique_ptr<GfxNodeEx> options);

    // ---- the signed-in user ----
    // The remembered login user at start; the user actually signed in (or NEWUSER) after.
    const std::string& loginUser() const { return m_loginUser; }
    void setLoginUser(std::string user) { m_loginUser = std::move(user); }
    // The name typed in the login dialog or given with USR.
    const std::string& signedInUser() const { return m_signedInUser; }
    void setSignedInUser(std::string user) { m_signedInUser = std::move(user); }
    UserIdentity& identity() { return m_identity; }
    const UserIdentity& identity() const { return m_identity; }
    const std::string& cooperationMode() const { return m_cooperationMode; }
    void setCooperationMode(std::string mode) { m_cooperationMode = std::move(mode); }
    bool isQuillonMode() const { return m_cooperationMode == kQuillonMode; }
    // Reloads the identity from the user table (after a password change); false when it failed.
    bool ReloadIdentity();

    // ---- settings from the server and the command line ----
    int fileTransferInterval() const { return m_fileTransferInterval; }
    void setFileTransferInterval(int milliseconds) { m_fileTransferInterval = milliseconds; }
    std::vector<std::string>& searchFolders() { return m_searchFolders; }
    const std::vector<std::string>& searchFolders() const { return m_searchFolders; }
    std::vector<ConversionEntry>& conversionTable() { return m_conversionTable; }
    const std::vector<ConversionEntry>& conversionTable() const { return m_conversionTable; }
    int startMode() const { return m_startMode; }
    void setStartMode(int mode) { m_startMode = mode; }
    HandOverPlot& handOver() { return m_handOver; }
    const HandOverPlot& handOver() const { return m_handOver; }
    bool csvSearchAllowed() const { return m_csvSearchAllowed; }
    void setCsvSearchAllowed(bool allowed) { m_csvSearchAllowed = allowed; }

    // Loads the server's free paper sizes into the paper size classifier (free sizes off
    // when there are none or the server cannot say).
    void EnableFreeSize();

    // The session broke off (the server refused it as gone): whoever runs the program
    // ends it. Screens call this for every GfxSocketException of their operations.
    void ReportSessionLost(const GfxExceptionBase& failure);
    void setSessionLostHandler(std::function<void(const GfxExceptionBase&)> handler) {
        m_sessionLost = std::move(handler);
    }

    // Runs a screen's server work; a lost session goes to ReportSessionLost instead of
    // travelling further. True when the work ran to its end.
    bool RunGuarded(const std::function<void()>& work);

private:
    std::filesystem::path m_programFolder;
    ClientConfiguration m_config;
    ServerEndpoint m_server;
    std::unique_ptr<CRequest> m_request;
    std::unique_ptr<GfxNodeEx> m_options;

    std::string m_loginUser;
    std::string m_signedInUser;
    UserIdentity m_identity;
    std::string m_cooperationMode;

    int m_fileTransferInterval = 300;
    std::vector<std::string> m_searchFolders;
    std::vector<ConversionEntry> m_conversionTable;
    int m_startMode = 0;
    HandOverPlot m_handOver;
    bool m_csvSearchAllowed = true;

    std::function<void(const GfxExceptionBase&)> m_sessionLost;
};

}  // namespace client
