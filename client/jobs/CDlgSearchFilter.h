#pragma once
// The log filter page (settings page 8, フィルタ設定): shows the stored filter, fills its
// choice lists from the server the first time it is shown, checks and stores the
// filter on OK, empties the fields on クリア.

#include <QWidget>
#include <memory>

#include "jobs/LogFilter.h"

namespace Ui {
class CDlgSearchFilter;
}

namespace client {

class ClientSession;

class CDlgSearchFilter : public QWidget {
    Q_OBJECT
public:
    explicit CDlgSearchFilter(ClientSession& session, QWidget* parent = nullptr);
    ~CDlgSearchFilter() override;

    // Reads the stored filter into the fields.
    void LoadFilter();

Q_SIGNALS:
    // A new filter has been stored.
    void filterChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnOK_();
    void OnClear_();
    bool CheckFields_();
    LogFilter FilterFromFields_() const;
    void FillChoiceLists_();

    ClientSession& m_session;
    std::unique_ptr<Ui::CDlgSearchFilter> m_ui;
    bool m_listsFilled = false;
};

}  // namespace client
