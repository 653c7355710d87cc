#pragma once
// What suites that work on registered jobs share: a signed-in demo user, hand-made plot matrices
// (built with the plot model's own department columns), drawing files on disk, a
// read-only look into the server's database, and an observer that records progress.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "twplatform/ProgressObserver.h"

struct sqlite3;

namespace registration_test {

// A demo user signed in through port (the server's or a relay's), not in GUI mode.
class DemoSession {
public:
    DemoSession(int port, const std::string& loginId, const std::string& password);
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    CRequest& request() { return m_request; }
    const std::string& userObjectId() const { return m_userObjectId; }
    const std::string& userName() const { return m_userName; }
    const std::string& groupObjectId() const { return m_groupObjectId; }
    const std::string& groupName() const { return m_groupName; }

    // The plot kind's next counter, as the callers take it before a run.
    int nextCounter(const std::string& kind = "K");

private:
    CRequest m_request;
    std::string m_userObjectId;
    std::string m_userName;
    std::string m_groupObjectId;
    std::string m_groupName;
};

// A receiving department of the demo data.
struct Department {
    std::string name;
    long groupObjectId = 0;
    long printer1 = -1;
    long printer2 = -1;
    std::string coverSheet;
    int copies = 1;
};

inline const Department kDesign{"設計部", 1, 1, -1, "", 1};
inline const Department kManufacturing{"製造部", 2, 1, 2, "", 1};
inline const Department kQuality{"品質保証部", 3, 2, -1, "", 1};

struct Drawing {
    std::filesystem::path path;
    std::string planNo;
    bool local = true;
};

struct PlotMatrix {
    std::unique_ptr<GfxNode> distributionList;
    std::unique_ptr<GfxNode> originalDepartment;
    std::unique_ptr<GfxNode> drawingList;

    // The output-control cell of a department (0-based) for a drawing (0-based).
    GfxNode& cell(int department, int drawing);
};

PlotMatrix buildMatrix(const std::vector<Department>& departments, const std::vector<Drawing>& drawings);
void setCopies(GfxNode& cell, int copies);

// count drawing files of `bytes` each in a fresh temporary folder, removed at the end.
class DrawingFiles {
public:
    DrawingFiles(int count, std::size_t bytes, const std::string& prefix = "A-");
    ~DrawingFiles();
    DrawingFiles(const DrawingFiles&) = delete;
    DrawingFiles& operator=(const DrawingFiles&) = delete;

    const std::vector<Drawing>& drawings() const { return m_drawings; }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::vector<Drawing> m_drawings;
};

// The job number of plot kind K with the counter: K0007.
std::string jobNumberOf(int counter);
// The last run's lists, read as the callers read them: from index 0 until a null.
std::vector<std::string> errorsOf(const CSignController& controller);
std::vector<std::string> warningsOf(const CSignController& controller);

// A controller prepared the way the print tool prepares one, up to the matrix.
std::unique_ptr<CSignController> preparedController(DemoSession& session, PlotMatrix matrix, int counter,
                                                    int fileTransferNum = 50);

using Row = std::map<std::string, std::string>;

// "1,2,3": ObjectIDs for an IN list.
std::string idList(const std::vector<long>& ids);

// The server's database, opened beside the running server.
class DatabaseView {
public:
    explicit DatabaseView(const std::filesystem::path& dataFolder);
    ~DatabaseView();
    DatabaseView(const DatabaseView&) = delete;
    DatabaseView& operator=(const DatabaseView&) = delete;

    std::vector<Row> rows(const std::string& sql) const;
    long number(const std::string& sql) const;
    void exec(const std::string& sql) const;

private:
    sqlite3* m_db = nullptr;
};

// The rows a job left: headers with the job number and what hangs off them.
struct JobRows {
    std::vector<long> headers;
    long details = 0;
    long files = 0;
    long options = 0;
};
JobRows jobRows(const DatabaseView& database, const std::string& jobNumber);
// Rows of the tables a registration writes: headers, files, details and option rows.
struct TableRows {
    long headers = 0;
    long files = 0;
    long details = 0;
    long options = 0;
    bool operator==(const TableRows&) const = default;
};
TableRows tableRows(const DatabaseView& database);

class RecordingObserver : public twplatform::ProgressObserver {
public:
    void setFlagAddress(const int* flag) override;
    void setRange(int range) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void setProcessMessage(std::string_view text) override;
    void setPosition(int position) override;
    void pump() override { ++pumps; }

    std::vector<std::string> events;
    int pumps = 0;
};

}  // namespace registration_test
