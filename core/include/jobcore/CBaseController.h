#pragma once
// The base of the controllers that work on the server's tables (registration, receipts,
// history, the table query builder). It holds the two request objects a controller
// talks through, the sign-in identity, and splits qualified column names
// ("t_file.ObjectID" -> "t_file", "ObjectID").
//
// Two ways to get a session:
//   - putRequest / putRequest2: the program signed in already and lends its objects;
//     the controller never frees them (the print tool and the client do this);
//   - Init: the controller reads TarnwickClient.xml, signs in by itself and owns the
//     objects it made until Term signs out and releases them.
//
// Init, Term, Lock and Unlock report failure only by GfxException.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "jobcore/Export.h"

class CRequest;
class CRequest2;
class GfxNode;

class JOBCORE_EXPORT CBaseController {
public:
    CBaseController();
    virtual ~CBaseController();
    // A controller may own its request objects: copying would free them twice.
    CBaseController(const CBaseController&) = delete;
    CBaseController& operator=(const CBaseController&) = delete;

    // Signs in from the client configuration at configPath (the user folder's
    // TarnwickClient.xml when empty): connects, takes the login ID and password from
    // "kelvane/login" unless they were put before, logs in and opens the second request
    // object on the same server. The login answer is not judged.
    virtual void Init(bool guiMode, const std::string& configPath = {});
    // Logs out and releases what Init made. Failure: GfxException 10000
    // "ログアウトに失敗しました。".
    virtual void Term();

    // An empty text leaves the stored one unchanged.
    virtual void putLoginID(std::string_view loginId);
    virtual std::optional<std::string> getLoginID() const;
    // The plain password.
    virtual void putPassword(std::string_view password);
    virtual std::optional<std::string> getPassword() const;

    // The part before the first "." (the whole text when it has none).
    virtual std::string getTableName(std::string_view qualifiedName) const;
    // The part after the first "."; nullopt when the text has none.
    virtual std::optional<std::string> getFieldName(std::string_view qualifiedName) const;

    // Lent objects: the caller keeps ownership and keeps them alive while the controller uses them.
    virtual void putRequest(CRequest* request);
    virtual CRequest* getRequest() const;
    virtual void putRequest2(CRequest2* request);
    virtual CRequest2* getRequest2() const;

    // The server-side database lock of the session. Failure: GfxException 10000 with
    // the request's message.
    virtual void Lock();
    virtual void Unlock();

    bool getGUImode() const { return m_guiMode; }

private:
    void TakeSignInFrom_(const GfxNode& configuration);

    std::unique_ptr<CRequest> m_ownedRequest;
    std::unique_ptr<CRequest2> m_ownedRequest2;
    CRequest* m_request = nullptr;
    CRequest2* m_request2 = nullptr;
    std::optional<std::string> m_loginId;
    std::optional<std::string> m_password;
    bool m_guiMode = true;
    // Init added a use of the system log that Term gives back.
    bool m_nestedLogUse = false;
};
