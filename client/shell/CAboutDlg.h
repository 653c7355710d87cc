#pragma once
// The about box (バージョン情報): "Version %s" with the client's version.

#include <QDialog>
#include <memory>

namespace Ui {
class CAboutDlg;
}

namespace client {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

private:
    std::unique_ptr<Ui::CAboutDlg> m_ui;
};

}  // namespace client
