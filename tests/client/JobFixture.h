#pragma once
// Registered jobs for the client's tests, entered the way the registration run enters
// them: the header, file and detail INSERTs with their look-ups, then the job number
// stamp and the details received (status 6). Afterwards a job can be moved on to any
// state, as the server's spooler would.

#include <map>
#include <string>
#include <vector>

#include "jobcore/CRequest.h"

namespace client_test {

struct PlannedJob {
    std::string owner = "user1";        // the registering user (login name)
    std::string kind = "K";             // plot kind: the job number is kind + counter
    int counter = 1;
    std::string department = "設計部";  // receiving department
    std::vector<std::string> files = {"A-001.tif"};
    long long printer = -1;             // printer object id the details are bound to, -1 none
    bool printAtOnce = true;
};

struct CreatedJob {
    std::string number;  // "K0001"
    long long header = 0;
    std::vector<long long> details;
};

using Row = std::map<std::string, std::string>;

class JobFixture {
public:
    // Signs in at the server as the administrator.
    explicit JobFixture(int port);
    ~JobFixture();

    CreatedJob add(const PlannedJob& planned);
    // A job of `files` files named <job number>-<n>.tif, entered in bulk for large lists:
    // one INSERT of all file rows and one INSERT ... SELECT of their details (without the
    // per-row look-ups of a registration), then stamped like add().
    CreatedJob addMany(const PlannedJob& planned, int files);
    // The details move on: status, with OutputTime (and the job's LastPrintTime) stamped
    // now when they reach an end (printed 3, cancelled 8), ErrorCode 1 for an error (-1).
    void setStatus(const std::vector<long long>& details, int status, const std::string& errorDetail = {});

    void run(const std::vector<std::string>& statements);
    std::vector<Row> query(const std::string& select);
    long long userObjectId(const std::string& login);

private:
    struct Owner {
        std::string userId;
        std::string groupId;
        std::string groupName;
        std::string departmentId;
    };

    std::vector<Row> rows(const std::vector<std::string>& statements);
    Owner ownerOf(const PlannedJob& planned);
    CreatedJob addHeader(const PlannedJob& planned, const Owner& owner, std::size_t files);
    static std::string detailValues(const PlannedJob& planned, const Owner& owner, const CreatedJob& job,
                                    const std::string& file, const std::string& entryNo);
    void stamp(const CreatedJob& job);

    CRequest m_request;
};

}  // namespace client_test
