#pragma once
// A controller signed in for the length of one command: the server from the client
// configuration, the user and password from -U/-P or the configuration's
// kelvane/login (CBaseController::Init), signed out again when the session ends.
// A refused sign-in is told at once, not by the first request that needs it.

#include <string>

#include "JobOptions.h"

class CBaseController;

class JobSession {
public:
    // Throws GfxException with the reason when the sign-in fails.
    JobSession(CBaseController& controller, const JobOptions& options);
    ~JobSession();
    JobSession(const JobSession&) = delete;
    JobSession& operator=(const JobSession&) = delete;

private:
    CBaseController& m_controller;
};
