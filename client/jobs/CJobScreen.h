#pragma once
// Screen 3 (ジョブ管理) or 4 (ログ管理) in the main pane: the view switch (by file or by
// department set), the count line and the list. The main pane drives its updates.

#include <QWidget>
#include <memory>

#include "jobs/JobListQuery.h"

namespace Ui {
class CJobScreen;
}

namespace client {

class CHistoryListCtrl;
class ClientSession;

class CJobScreen : public QWidget {
    Q_OBJECT
public:
    CJobScreen(ClientSession& session, JobScreenKind screen, QWidget* parent = nullptr);
    ~CJobScreen() override;

    CHistoryListCtrl& list() { return *m_list; }
    // Updates the list and the count line; 0 or -1 as the list's update.
    int Update(bool full);

private:
    void ShowCount_(int rows);

    std::unique_ptr<Ui::CJobScreen> m_ui;
    CHistoryListCtrl* m_list;
};

}  // namespace client
