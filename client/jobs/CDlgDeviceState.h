#pragma once
// The output devices' state (出力先（機器）状態): every printer of the printer table, as
// the server's printer information reports it, "name(state)".

#include <QDialog>
#include <memory>

namespace Ui {
class CDlgDeviceState;
}

namespace client {

class ClientSession;
class TextTableModel;

class CDlgDeviceState : public QDialog {
    Q_OBJECT
public:
    explicit CDlgDeviceState(ClientSession& session, QWidget* parent = nullptr);
    ~CDlgDeviceState() override;

    // Asks the server; false (after the message) when it could not say.
    bool Fill();
    const TextTableModel& devices() const { return *m_model; }

private:
    ClientSession& m_session;
    std::unique_ptr<Ui::CDlgDeviceState> m_ui;
    TextTableModel* m_model;
};

}  // namespace client
