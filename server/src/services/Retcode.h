#pragma once
// The retcodes of failed answers. Clients raise GfxSocketException for 2 and 3
// (the session is gone: the client cannot go on) and GfxException for the rest.

namespace tarnwickd::services {

enum Retcode : int {
    kOk = 0,
    kBadRequest = 1,       // the request is not what the service expects
    kNoSession = 3,        // no live session-id: log in again
    kSqlFailed = 4,        // the database refused or failed a statement
    kRefused = 5,          // a statement that reaches outside the database
    kLoginRefused = 6,     // unknown user or wrong password
    kLocked = 7,           // the server-wide lock belongs to another session
    kNotConfigured = 8,    // a service this server does not provide
    kNotFound = 9,         // no such record
    kStorageFailed = 10,   // an upload could not be stored
    kLimitReached = 11,    // a limit of the server: answer size, request size before sign-in, sessions
    kUnknownName = 90011,  // unknown plot kind, or no such cover-sheet layout
};

}  // namespace tarnwickd::services
