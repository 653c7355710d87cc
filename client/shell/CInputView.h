#pragma once
// The navigation bar (44 pixels high, white): the five screen buttons and the button of
// the output devices' state. The active screen's button is drawn in the panes' colour,
// the others in grey. A screen button marks itself active first, then asks the
// document to change the screen.

#include <QWidget>
#include <memory>

class QPushButton;

namespace Ui {
class CInputView;
}

namespace client {

class CNUXDoc;

class CInputView : public QWidget {
    Q_OBJECT
public:
    explicit CInputView(QWidget* parent = nullptr);
    ~CInputView() override;

    void SetDocument(CNUXDoc* document) { m_document = document; }
    // Colours the button of the screen as active, the others as not.
    void SetActive(int screen);
    int active() const { return m_active; }
    // Without CSV search its button is not there.
    void SetCsvSearchAllowed(bool allowed);
    QPushButton* button(int screen) const;

    static constexpr int kHeight = 44;

Q_SIGNALS:
    void deviceStateRequested();

private:
    void OnScreenButton_(int screen);

    std::unique_ptr<Ui::CInputView> m_ui;
    CNUXDoc* m_document = nullptr;
    int m_active = 0;
};

}  // namespace client
