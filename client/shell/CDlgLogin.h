#pragma once
// The login dialog (ログイン). OK checks the fields, then signs in (SignInCheck); a
// refusal keeps the dialog open with the focus where the mistake most likely is:
// the password field for a wrong password (retcode 6), the user field otherwise.
// In start mode 1 the application fills the fields and runs SignInCheck alone,
// without showing the dialog.

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class CDlgLogin;
}

namespace client {

class ClientSession;

class CDlgLogin : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLogin(ClientSession& session, QWidget* parent = nullptr);
    ~CDlgLogin() override;

    void setUser(const std::string& user);
    void setPassword(const std::string& password);
    std::string user() const;
    std::string password() const;

    // Signs in with the fields; true when the server accepted. A refusal has been shown.
    bool SignInCheck();

public Q_SLOTS:
    void accept() override;

private:
    bool CheckFields_();
    void RememberUser_();

    ClientSession& m_session;
    std::unique_ptr<Ui::CDlgLogin> m_ui;
};

}  // namespace client
