#pragma once
// Password change (settings page 9, パスワード変更; not offered in cooperation mode
// "QUILLON", where passwords belong to the document server). 登録 checks the three
// fields, confirms the old password against the user table, and stores the new one
// encoded (CPasswd::encode) in the user's LoginKey.

#include <QWidget>
#include <memory>

namespace Ui {
class CDlgPassword;
}

namespace client {

class ClientSession;

class CDlgPassword : public QWidget {
    Q_OBJECT
public:
    explicit CDlgPassword(ClientSession& session, QWidget* parent = nullptr);
    ~CDlgPassword() override;

private:
    void OnRegister_();
    bool CheckFields_();
    bool StorePassword_(const std::string& password);

    ClientSession& m_session;
    std::unique_ptr<Ui::CDlgPassword> m_ui;
};

}  // namespace client
