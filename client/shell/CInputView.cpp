/*
 * Builds the navigation bar from its form, fixes its height and paints it white. It wires one
 * click handler per screen button and forwards the device-state button as a signal. A screen
 * button first recolours the buttons through SetActive and repaints at once, then asks the
 * document set by SetDocument to change to that screen at page 0. Without a document, only an
 * error is shown. The frame also calls SetActive when the screen changes by other means, so the
 * highlight follows every path.
 */
#include "shell/CInputView.h"

#include "shell/CNUXDoc.h"
#include "shell/Screens.h"
#include "ui_CInputView.h"
#include "widgets/Messages.h"

namespace client {

namespace {

const QString kActiveStyle = QStringLiteral(
    "QPushButton { background-color: rgb(220, 220, 255); border: 1px solid rgb(120, 120, 160); padding: 4px 12px; }");
const QString kInactiveStyle = QStringLiteral(
    "QPushButton { background-color: rgb(175, 175, 175); border: 1px solid rgb(120, 120, 120); padding: 4px 12px; }");

}  // namespace

CInputView::CInputView(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::CInputView>()) {
    m_ui->setupUi(this);
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    // Takes every int from kPlotScreen to kSettingsScreen, each of which button() must map to a
    // button; any other value makes it return nullptr.
    for (int screen = kPlotScreen; screen <= kSettingsScreen; ++screen) {
        connect(button(screen), &QPushButton::clicked, this, [this, screen] { OnScreenButton_(screen); });
    }
    connect(m_ui->navDeviceStateButton, &QPushButton::clicked, this, &CInputView::deviceStateRequested);
    // Runs before any document is set, so the bar starts with screen 0 marked.
    SetActive(0);
}

CInputView::~CInputView() = default;

QPushButton* CInputView::button(int screen) const {
    switch (screen) {
        case kPlotScreen: return m_ui->navPlotButton;
        case kCsvSearchScreen: return m_ui->navCsvSearchButton;
        case kJobScreen: return m_ui->navJobButton;
        case kLogScreen: return m_ui->navLogButton;
        case kSettingsScreen: return m_ui->navSettingsButton;
        default: return nullptr;
    }
}

void CInputView::SetActive(int screen) {
    m_active = screen;
    for (int each = kPlotScreen; each <= kSettingsScreen; ++each) {
        // Restyles every button on each call, so the previous highlight never lingers.
        button(each)->setStyleSheet(each == screen ? kActiveStyle : kInactiveStyle);
    }
    update();
}

void CInputView::SetCsvSearchAllowed(bool allowed) { m_ui->navCsvSearchButton->setVisible(allowed); }

void CInputView::OnScreenButton_(int screen) {
    SetActive(screen);
    // repaint() draws the new highlight immediately, before ChangeScreen does its work.
    repaint();
    if (m_document == nullptr) {
        showError("ドキュメントの取得に失敗しました。");
        return;
    }
    // Screen changes from the bar always open page 0.
    m_document->ChangeScreen(screen, 0);
}

}  // namespace client
