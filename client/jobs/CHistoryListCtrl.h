#pragma once
// The list of the job screen (3) and the log screen (4).
//
// Updating: the list query (JobListQuery) goes to the server in one exchange together
// with "select getdate()", whose answer is kept as the last update time. A full update
// replaces the rows; a differential update (log screen only) asks for what was output
// since the last update and merges it in. Selection and scroll position survive updates.
// A failed update leaves the list as it was.
//
// Acting: pause, cancel and resume work on the selected rows of the job screen, export
// writes the selected rows of the log screen to a CSV file. Each operation returns 0 on
// success and -1 otherwise, shows its own messages and updates the list afterwards.
//
// Layout: column order and widths are read from and saved to the configuration, one
// element per screen and view (JobListColumns).

#include <QTableView>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jobs/JobControlStatements.h"
#include "jobs/JobListModel.h"

namespace client {

class ClientSession;

class CHistoryListCtrl : public QTableView {
    Q_OBJECT
public:
    CHistoryListCtrl(ClientSession& session, JobScreenKind screen, QWidget* parent = nullptr);

    JobScreenKind screen() const { return m_screen; }
    JobListModel& listModel() { return *m_model; }
    void setView(JobView view);

    // Full update, or differential when the log list has been read before.
    int UpdateList(bool full);
    // The next update reads everything again (after the log filter changed).
    void RequestFullUpdate() { m_lastUpdateTime.reset(); }

    int Pause();
    int Cancel();
    int Resume();
    int Export();
    // Writes the selected rows to a CSV file at path (no dialog); 0 or -1 as Export.
    int ExportTo(const std::string& path);

    static std::string StatusText(int status);

    void LoadLayout();
    void SaveLayout();

Q_SIGNALS:
    // The number of rows after each update.
    void countChanged(int rows);

private:
    struct SavedView {
        std::set<long long> selectedKeys;
        int scroll = 0;
    };

    // Copies: a timer may update the list while a question is on the screen.
    std::vector<JobRow> SelectedDetails_() const;
    // The selected details, or nullopt after telling that nothing is selected.
    std::optional<std::vector<JobRow>> SelectedOrSay_() const;
    std::vector<int> SelectedRows_() const;
    SavedView SaveView_() const;
    void RestoreView_(const SavedView& saved);
    void ResolvePrinterNames_();
    bool PausePrinter_(const std::string& printerObjectId);
    bool RunStatement_(const std::string& statement);
    std::optional<std::string> ServerTime_();
    void ApplyLayout_();

    ClientSession& m_session;
    JobScreenKind m_screen;
    JobListModel* m_model;
    std::optional<std::string> m_lastUpdateTime;
    std::set<long long> m_printerLookupsTried;
};

}  // namespace client
