#pragma once
// A completion or error notice (印刷完了 / 印刷エラー): a window of its own that stays
// until it is closed, so a notice never blocks the screens behind it.

#include <QDialog>
#include <memory>

namespace Ui {
class CDlgNotify;
}

namespace client {

class CDlgNotify : public QDialog {
    Q_OBJECT
public:
    CDlgNotify(const QString& title, const QString& text, QWidget* parent = nullptr);
    ~CDlgNotify() override;

    QString text() const;

    // Shows a notice that deletes itself when closed.
    static CDlgNotify* Show(const QString& objectName, const QString& title, const QString& text, QWidget* parent);

private:
    std::unique_ptr<Ui::CDlgNotify> m_ui;
};

}  // namespace client
