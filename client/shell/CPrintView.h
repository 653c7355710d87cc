#pragma once
// The action bar under the main pane: the buttons of the current screen. The plot
// instruction and CSV search buttons are there already, disabled until those screens
// arrive; the job and log screens' buttons are live.

#include <QWidget>
#include <memory>

namespace Ui {
class CPrintView;
}

namespace client {

class CPrintView : public QWidget {
    Q_OBJECT
public:
    explicit CPrintView(QWidget* parent = nullptr);
    ~CPrintView() override;

    // Shows the buttons that belong to the screen.
    void ShowButtonsFor(int screen);

Q_SIGNALS:
    void pauseClicked();
    void cancelClicked();
    void resumeClicked();
    void restartPrinterClicked();
    void exportClicked();

private:
    std::unique_ptr<Ui::CPrintView> m_ui;
};

}  // namespace client
