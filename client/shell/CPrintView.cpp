/*
 * Sets up the generated form and disables the buttons of the screens that are not ready, giving
 * each a tooltip. It relays the live job and log buttons as its own signals. ShowButtonsFor then
 * shows only the widgets owned by the given screen, and each widget belongs to one screen.
 */
#include "shell/CPrintView.h"

#include <vector>

#include "shell/Screens.h"
#include "ui_CPrintView.h"

namespace client {

CPrintView::CPrintView(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::CPrintView>()) {
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    for (QWidget* coming : std::vector<QWidget*>{
             m_ui->plotKindCombo, m_ui->plotSettingsButton, m_ui->registerPatternButton, m_ui->moveUpButton,
             m_ui->moveDownButton, m_ui->distributionButton, m_ui->plotButton, m_ui->timedPlotButton,
             m_ui->exportSearchButton}) {
        // These stay disabled even when ShowButtonsFor makes them visible.
        coming->setEnabled(false);
        coming->setToolTip(QStringLiteral("準備中です"));
    }
    // The relayed signals let other code react without reaching into the form's widgets.
    connect(m_ui->pauseButton, &QPushButton::clicked, this, &CPrintView::pauseClicked);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &CPrintView::cancelClicked);
    connect(m_ui->resumeButton, &QPushButton::clicked, this, &CPrintView::resumeClicked);
    connect(m_ui->restartPrinterButton, &QPushButton::clicked, this, &CPrintView::restartPrinterClicked);
    connect(m_ui->exportButton, &QPushButton::clicked, this, &CPrintView::exportClicked);
    // No widget belongs to screen 0, so everything starts hidden until a screen is shown.
    ShowButtonsFor(0);
}

CPrintView::~CPrintView() = default;

void CPrintView::ShowButtonsFor(int screen) {
    const std::vector<std::pair<QWidget*, int>> owners = {
        {m_ui->plotKindLabel, kPlotScreen},      {m_ui->plotKindCombo, kPlotScreen},
        {m_ui->plotSettingsButton, kPlotScreen}, {m_ui->registerPatternButton, kPlotScreen},
        {m_ui->moveUpButton, kPlotScreen},       {m_ui->moveDownButton, kPlotScreen},
        {m_ui->distributionButton, kPlotScreen}, {m_ui->plotButton, kPlotScreen},
        {m_ui->timedPlotButton, kPlotScreen},    {m_ui->pauseButton, kJobScreen},
        {m_ui->cancelButton, kJobScreen},        {m_ui->resumeButton, kJobScreen},
        {m_ui->restartPrinterButton, kJobScreen}, {m_ui->exportButton, kLogScreen},
        {m_ui->exportSearchButton, kCsvSearchScreen}};
    // For example, the job screen shows only pause, cancel, resume and restart printer; the log
    // screen shows only export.
    for (const auto& [widget, owner] : owners) widget->setVisible(owner == screen);
}

}  // namespace client
