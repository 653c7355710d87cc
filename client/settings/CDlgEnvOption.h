#pragma once
// Client environment settings (settings page 7, クライアント環境設定): the server, the first
// screen, whether the last distribution pattern is shown again, whether paper sizes are
// measured when searching, and the update cycle of the job lists. 登録 checks the fields,
// stores them under kelvane/ClientEnvConfig (the server under kelvane/server) and saves;
// a changed server ends the client, since its session belongs to the old server.

#include <QWidget>
#include <memory>

namespace Ui {
class CDlgEnvOption;
}

namespace client {

class ClientSession;

class CDlgEnvOption : public QWidget {
    Q_OBJECT
public:
    explicit CDlgEnvOption(ClientSession& session, QWidget* parent = nullptr);
    ~CDlgEnvOption() override;

    // Shows the stored settings.
    void LoadSettings();

    static constexpr const char* kElement = "kelvane/ClientEnvConfig";

Q_SIGNALS:
    // Saved with another server name: the client has to end.
    void serverChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnRegister_();
    bool CheckFields_();

    ClientSession& m_session;
    std::unique_ptr<Ui::CDlgEnvOption> m_ui;
};

// The update cycle of the job lists in seconds as the configuration holds it; a value
// outside 1 to 999 counts as 30.
int updateCycleSeconds(const ClientSession& session);

}  // namespace client
