#pragma once
// Completion and error notices for the signed-in user's own jobs. Each check asks the
// server, in one exchange, for
//   - jobs all of whose files are finished (printed or cancelled) and not yet reported;
//   - files that failed and have not been reported;
// shows a notice for each kind that has entries, and marks what it showed as reported
// (t_detail.SendFlag = 1), so every job and failure is told once.

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace client {

class ClientSession;

struct CompletionNotices {
    QString finished;  // empty when no job finished
    QString failed;    // empty when no file failed
};

class CompletionNotifier {
public:
    explicit CompletionNotifier(ClientSession& session) : m_session(session) {}

    // Asks, marks reported and returns the texts of the notices (nothing shown).
    CompletionNotices Check();
    // Check, then shows the notices as windows over parent.
    void CheckAndShow(QWidget* parent);

    static std::string FinishedJobsQuery(const std::string& userObjectId);
    static std::string FailedFilesQuery(const std::string& userObjectId);

private:
    ClientSession& m_session;
};

}  // namespace client
