#pragma once
// Registered jobs to query: a demo tarnwickd with a relay in front of it (to see the
// requests and cut exchanges), jobs registered by CSignController as user1, the
// server's database for what the spooler would have done meanwhile, and controllers
// signed in as the demo users (user1 of 製造部, admin of 設計部, quality1 of 品質保証部).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jobcore/CBaseController.h"
#include "support/DemoServer.h"
#include "support/RegistrationTestSupport.h"
#include "support/WireRelay.h"

namespace jobs_test {

using registration_test::DatabaseView;
using registration_test::DemoSession;
using registration_test::Department;
using registration_test::Row;

struct PlannedJob {
    std::vector<Department> departments;
    int drawings = 2;
    const char* schedule = nullptr;  // null: plot at once
    std::string kind = "K";
};

class JobsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Drops the test's relay rule: the sessions still sign out through the relay after
    // the test body, whose locals the rule may refer to, has ended.
    void TearDown() override;

    // Registers the job as user1 and returns its job number.
    std::string registerJob(const PlannedJob& spec);
    // A plot kind of the server's own (t_printtype), for job numbers of any form.
    void addPlotKind(const std::string& kind) const;

    // What the spooler does: the job's details in status (of one department, or all).
    void setDetailStatus(const std::string& jobNumber, int status, const std::string& department = {}) const;
    // Status of the job's details by department name, in ObjectID order.
    std::vector<std::string> detailStatuses(const std::string& jobNumber, const std::string& department = {}) const;
    std::vector<std::string> headerOrderStatuses(const std::string& jobNumber) const;

    // A session of a demo user (password "pass1" for user1 and quality1, "admin" for
    // admin) through the relay, lent to the controller with its login ID.
    DemoSession& sessionOf(const std::string& loginId);
    void lendSession(CBaseController& controller, const std::string& loginId);

    tarnwick_test::DemoServer* server = nullptr;
    std::unique_ptr<registration_test::WireRelay> relay;
    std::unique_ptr<DatabaseView> database;
    std::unique_ptr<registration_test::DrawingFiles> files;

private:
    std::vector<std::pair<std::string, std::unique_ptr<DemoSession>>> m_sessions;
};

}  // namespace jobs_test
