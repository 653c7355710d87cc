#pragma once
// The settings list column: one button per settings page, shown on screen 5 only. The
// pages a user may not use (by role and cooperation mode) are disabled here as in the menu.

#include <QWidget>
#include <array>

class QPushButton;

namespace client {

class CNUXDoc;

class CNUXView : public QWidget {
    Q_OBJECT
public:
    explicit CNUXView(QWidget* parent = nullptr);

    void SetDocument(CNUXDoc* document) { m_document = document; }
    void SetAccess(bool administrator, bool quillonMode);
    // Marks the button of the page as chosen.
    void SelectPage(int page);
    bool IsPageEnabled(int page) const;
    QPushButton* button(int page) const;

    static constexpr int kWidth = 170;

private:
    CNUXDoc* m_document = nullptr;
    std::array<QPushButton*, 10> m_buttons{};
};

}  // namespace client
