#pragma once
// The server dialog (サーバー接続エラー): asks for the server's name when none is
// configured or the configured one cannot be reached. OK needs a usable name.

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class CDlgConnectServer;
}

namespace client {

class CDlgConnectServer : public QDialog {
    Q_OBJECT
public:
    explicit CDlgConnectServer(const std::string& serverName, QWidget* parent = nullptr);
    ~CDlgConnectServer() override;

    std::string serverName() const;

    // Shows the dialog; the name typed on OK, nullopt on Cancel.
    static std::optional<std::string> Ask(const std::string& currentName);

public Q_SLOTS:
    void accept() override;

private:
    std::unique_ptr<Ui::CDlgConnectServer> m_ui;
};

}  // namespace client
