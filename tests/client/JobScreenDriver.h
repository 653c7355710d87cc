#pragma once
// Driving the job and log screens as a person would: switching to them, reading their
// rows, clicking rows and action bar buttons.

#include <QAction>
#include <QPushButton>
#include <QtTest>
#include <string>
#include <vector>

#include "jobs/CHistoryListCtrl.h"
#include "jobs/CJobScreen.h"
#include "shell/CInputView.h"
#include "shell/CMainFrame.h"
#include "shell/CResultView.h"
#include "shell/Screens.h"

namespace client_test {

// Clicks the navigation button of the screen and returns its list.
inline client::CHistoryListCtrl& showList(client::CMainFrame& frame, int screen) {
    QTest::mouseClick(frame.navigationBar()->button(screen), Qt::LeftButton);
    client::CJobScreen* shown = frame.mainPane()->shownJobScreen();
    return shown->list();
}

// One column of every row, as the list shows it.
inline std::vector<std::string> column(client::CHistoryListCtrl& list, const char* key) {
    client::JobListModel& model = list.listModel();
    int found = -1;
    for (int i = 0; i < model.columnCount(); ++i) {
        if (std::string(model.columns()[static_cast<std::size_t>(i)].key) == key) found = i;
    }
    std::vector<std::string> values;
    for (int row = 0; row < model.rowCount(); ++row) values.push_back(model.text(row, found));
    return values;
}

// Clicks the rows showing these details (by file) or jobs (by department set); the
// first click selects, the others add with Ctrl.
inline void selectRows(client::CHistoryListCtrl& list, const std::vector<long long>& keys) {
    bool first = true;
    for (const long long key : keys) {
        for (int row = 0; row < list.listModel().rowCount(); ++row) {
            if (list.listModel().rowKey(row) != key) continue;
            const QModelIndex index = list.listModel().index(row, client::kJobKeyColumns);
            list.scrollTo(index);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              list.visualRect(index).center());
            first = false;
        }
    }
}

inline void press(client::CMainFrame& frame, const char* button) {
    QTest::mouseClick(frame.findChild<QPushButton*>(button), Qt::LeftButton);
}

inline void refresh(client::CMainFrame& frame) { frame.findChild<QAction*>("actionRefresh")->trigger(); }

}  // namespace client_test
