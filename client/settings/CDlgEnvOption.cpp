/*
 * Shows the stored client environment settings in a server field, three radio-button pairs and a
 * spin box, reloading them at construction and again at every show. The register button validates
 * the fields, writes every value into the session's configuration and saves it. When the saved
 * server name differs from the one stored before, the page shows a notice and emits serverChanged.
 * The free function updateCycleSeconds reads the stored update cycle for other code, falling back
 * to a default value.
 */
#include "settings/CDlgEnvOption.h"

#include "jobcore/CCodeFilter.h"
#include "shell/ClientSession.h"
#include "ui_CDlgEnvOption.h"
#include "widgets/Messages.h"
#include "widgets/TextChecks.h"

namespace client {

namespace {

constexpr const char* kCycleMissingMessage = "情報更新周期を入力してください";
constexpr const char* kServerChangedMessage =
    "変更が完了しました。\nサーバー名が変更されましたので、\nTarnwickクライアントを終了します。\n"
    "終了後、再度Tarnwickクライアントを起動をしてください。";
// 30 is used when the stored value is missing or out of range; 10 to 999 is the range the page's
// own check lets through.
constexpr int kDefaultCycle = 30;
constexpr int kMinimumCycle = 10;
constexpr int kMaximumCycle = 999;

// "first" when the first radio button is chosen, "second" for the other, `first` when neither.
const char* choice(const QRadioButton* firstButton, const QRadioButton* secondButton, const char* first,
                   const char* second) {
    // Returns second only when the second button is checked and the first is not; neither checked
    // and both checked give first. For example, with startCsvRadio checked alone, the result is
    // "2".
    return secondButton->isChecked() && !firstButton->isChecked() ? second : first;
}

}  // namespace

int updateCycleSeconds(const ClientSession& session) {
    const std::string stored = session.config().get(CDlgEnvOption::kElement, "UpdateCycle");
    // atoi yields 0 for an empty or non-numeric value, so "" and "abc" become 30, as does "1000",
    // while "45" stays 45.
    const int seconds = std::atoi(stored.c_str());
    return seconds >= 1 && seconds <= kMaximumCycle ? seconds : kDefaultCycle;
}

CDlgEnvOption::CDlgEnvOption(ClientSession& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_ui(std::make_unique<Ui::CDlgEnvOption>()) {
    m_ui->setupUi(this);
    connect(m_ui->registerButton, &QPushButton::clicked, this, &CDlgEnvOption::OnRegister_);
    LoadSettings();
}

CDlgEnvOption::~CDlgEnvOption() = default;

void CDlgEnvOption::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloading at each show discards edits left unsaved on an earlier visit to the page.
    LoadSettings();
}

void CDlgEnvOption::LoadSettings() {
    const ClientConfiguration& config = m_session.config();
    m_ui->serverNameEdit->setText(QString::fromStdString(config.get("kelvane/server", "name")));
    // Only "2" selects the CSV start. Any other stored value, empty included, selects the plot
    // screen.
    const bool csvFirst = config.get(kElement, "StartWindow") == "2";
    m_ui->startCsvRadio->setChecked(csvFirst);
    m_ui->startPlotRadio->setChecked(!csvFirst);
    const bool patternHidden = config.get(kElement, "HaihuPatternFlag") == "1";
    m_ui->patternHideRadio->setChecked(patternHidden);
    m_ui->patternShowRadio->setChecked(!patternHidden);
    const bool sizesSkipped = config.get(kElement, "GetPaperSize") == "1";
    m_ui->paperSizeSkipRadio->setChecked(sizesSkipped);
    m_ui->paperSizeGetRadio->setChecked(!sizesSkipped);
    m_ui->updateCycleSpin->setValue(updateCycleSeconds(m_session));
}

bool CDlgEnvOption::CheckFields_() {
    QLineEdit* server = m_ui->serverNameEdit;
    QSpinBox* cycle = m_ui->updateCycleSpin;
    const std::string serverName = fieldText(server);
    if (serverName.empty()) return refuseField(server, kServerNameMissingMessage);
    if (isSpacesOnly(serverName)) return refuseField(server, kSpacesOnlyMessage);
    // Checks that the spin box text is not empty before validating the server's characters; checks
    // run in this order, and the first failure ends the check.
    if (cycle->cleanText().isEmpty()) return refuseField(cycle, kCycleMissingMessage);
    if (CCodeFilter::validate(serverName) == 0) return refuseField(server, kForbiddenCharacterMessage);
    // intcheck is handed this widget and reports the problem itself, so only the focus is moved
    // here.
    if (CCodeFilter::intcheck(cycle->cleanText().toStdString(), kMinimumCycle, kMaximumCycle, this) == 0) {
        focusField(cycle);
        return false;
    }
    return true;
}

void CDlgEnvOption::OnRegister_() {
    if (!CheckFields_()) return;
    ClientConfiguration& config = m_session.config();
    const std::string serverName = fieldText(m_ui->serverNameEdit);
    // Compared before the set below overwrites the old name.
    const bool serverChanged = serverName != config.get("kelvane/server", "name");
    config.set("kelvane/server", "name", serverName);
    config.set(kElement, "StartWindow", choice(m_ui->startPlotRadio, m_ui->startCsvRadio, "1", "2"));
    config.set(kElement, "HaihuPatternFlag", choice(m_ui->patternShowRadio, m_ui->patternHideRadio, "0", "1"));
    config.set(kElement, "GetPaperSize", choice(m_ui->paperSizeGetRadio, m_ui->paperSizeSkipRadio, "0", "1"));
    config.set(kElement, "UpdateCycle", m_ui->updateCycleSpin->cleanText().toStdString());
    // When saving fails, nothing more is shown here, although the in-memory configuration already
    // holds the new values.
    if (!config.Save("CDlgEnvOption::OnBnClickedRegist()")) return;
    // A changed server takes precedence over the ordinary success message; the signal goes out
    // after the user dismisses the notice.
    if (serverChanged) {
        showInformation(kServerChangedMessage);
        Q_EMIT this->serverChanged();
        return;
    }
    showInformation(kChangeDoneMessage);
}

}  // namespace client
