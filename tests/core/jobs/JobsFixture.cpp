/*
 * Builds the state the job tests share. SetUp attaches to the shared demo server, puts a relay in
 * front of its port, opens its data folder as a database, adds a quality1 user and prepares four
 * drawing files. registerJob registers jobs as user1 through the registration support's prepared
 * controller. The status helpers then read or rewrite t_header and t_detail directly, doing what
 * the spooler would. Sessions open lazily per login and stay cached for the fixture's lifetime, so
 * controllers lent the same login share one session.
 */
#include "JobsFixture.h"

#include <stdexcept>

#include "jobcore/CSignController.h"

namespace jobs_test {

namespace {

constexpr const char* kQualityUser = "quality1";

// Only admin has a password of its own; every other login gets user1's. That works for quality1
// because SetUp copies user1's LoginKey into its row.
std::string passwordOf(const std::string& loginId) { return loginId == "admin" ? "admin" : "pass1"; }

// A text literal for the test's own statements (job numbers may hold apostrophes).
std::string literal(const std::string& text) {
    std::string quoted = "'";
    // Each apostrophe is doubled, so a job number O'K becomes 'O''K' and stays one literal.
    for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string departmentCondition(const std::string& department) {
    // An empty department adds no condition, so the helpers cover every header of the job;
    // otherwise the header's GroupName must match.
    return department.empty() ? std::string() : " and h.GroupName = " + literal(department);
}

}  // namespace

void JobsFixture::SetUp() {
    // A throw here ends SetUp at once, so relay stays null and nothing after this line runs.
    ASSERT_NO_THROW(server = &tarnwick_test::DemoServer::shared());
    // Sessions connect to the relay's port rather than the server's, so tests can watch requests
    // and cut exchanges.
    relay = std::make_unique<registration_test::WireRelay>(server->port());
    database = std::make_unique<DatabaseView>(server->dataFolder());
    // A member of the third demo department, with user1's password.
    if (database->number("select count(*) from t_user where LoginID = 'quality1'") == 0) {
        database->exec(std::string("insert into t_user (OwnerID, ModifyID, ModifyTime, DeleteFlag, LoginID, Name, "
                                   "LoginKey, Profile, GroupID, IsAdmin) select OwnerID, 1, ModifyTime, 0, '") +
                       kQualityUser + "', '品質保証1', LoginKey, '', 3, 0 from t_user where LoginID = 'user1'");
    }
    // registerJob takes the first spec.drawings of these four drawings.
    files = std::make_unique<registration_test::DrawingFiles>(4, 500);
}

void JobsFixture::TearDown() {
    // relay is still null when SetUp stopped at the server assertion.
    if (relay) relay->setRule({});
}

// Linear search over the cached sessions. A new login opens a session through the relay and stores
// it behind a unique_ptr, so references already handed out stay valid as the vector grows.
DemoSession& JobsFixture::sessionOf(const std::string& loginId) {
    for (auto& [login, session] : m_sessions) {
        if (login == loginId) return *session;
    }
    m_sessions.emplace_back(loginId, std::make_unique<DemoSession>(relay->port(), loginId, passwordOf(loginId)));
    return *m_sessions.back().second;
}

void JobsFixture::lendSession(CBaseController& controller, const std::string& loginId) {
    // The controller gets a pointer into the cached session, so it must not be used after the
    // fixture is torn down.
    controller.putRequest(&sessionOf(loginId).request());
    controller.putLoginID(loginId);
}

void JobsFixture::addPlotKind(const std::string& kind) const {
    // An existing kind is left alone, so repeated calls across tests on the shared database add
    // one row only.
    if (database->number("select count(*) from t_printtype where Name = " + literal(kind)) > 0) return;
    // The kind text serves as both PrintTypeID and Name.
    database->exec("insert into t_printtype (OwnerID, ModifyID, ModifyTime, DeleteFlag, PrintTypeID, Name, Counter) "
                   "values (1, 1, '2030/01/01 00:00:00', 0, " +
                   literal(kind) + ", " + literal(kind) + ", 0)");
}

std::string JobsFixture::registerJob(const PlannedJob& spec) {
    DemoSession& session = sessionOf("user1");
    // The counter comes from user1's session for this kind. It goes both to the controller's
    // preparation and to SetPrintType.
    const int counter = session.nextCounter(spec.kind);
    std::vector<registration_test::Drawing> drawings(files->drawings().begin(),
                                                     files->drawings().begin() + spec.drawings);
    auto controller = registration_test::preparedController(
        session, registration_test::buildMatrix(spec.departments, drawings), counter);
    // Any nonzero result counts as failure.
    if (controller->SetPrintType(spec.kind.c_str(), counter) != 0) throw std::runtime_error("no plot kind");
    std::string jobNumber;
    // The number the server assigned comes back through jobNumber.
    if (controller->EntryPlotDataToDB(spec.schedule, &jobNumber, nullptr) != 0) {
        throw std::runtime_error(std::string("registration failed: ") + controller->GetErrMsg());
    }
    return jobNumber;
}

void JobsFixture::setDetailStatus(const std::string& jobNumber, int status, const std::string& department) const {
    // Details are reached through their header row, matched by job number and optionally
    // department, with deleted headers skipped. One job has one header per department, so an empty
    // department updates them all.
    database->exec("update t_detail set Status = " + std::to_string(status) +
                   " where HeaderID in (select h.ObjectID from t_header h where h.DeleteFlag = 0 and h.HeaderID = " +
                   literal(jobNumber) + departmentCondition(department) + ")");
}

std::vector<std::string> JobsFixture::detailStatuses(const std::string& jobNumber, const std::string& department) const {
    std::vector<std::string> statuses;
    // Ordering by d.ObjectID gives the stable order the tests compare against; deleted details and
    // deleted headers are left out.
    for (const Row& row : database->rows("select d.Status from t_detail d join t_header h on h.ObjectID = d.HeaderID "
                                         "where d.DeleteFlag = 0 and h.DeleteFlag = 0 and h.HeaderID = " +
                                         literal(jobNumber) + departmentCondition(department) +
                                         " order by d.ObjectID")) {
        statuses.push_back(row.at("Status"));
    }
    return statuses;
}

std::vector<std::string> JobsFixture::headerOrderStatuses(const std::string& jobNumber) const {
    std::vector<std::string> statuses;
    // One entry per live header row, that is one per department of the job.
    for (const Row& row : database->rows("select OrderStatus from t_header where DeleteFlag = 0 and HeaderID = " +
                                         literal(jobNumber) + " order by ObjectID")) {
        statuses.push_back(row.at("OrderStatus"));
    }
    return statuses;
}

}  // namespace jobs_test
