/*
 * The log filter page. The constructor builds the period choices, wires the date check boxes to
 * enable their date fields, and loads the stored filter. The first showEvent fills the group,
 * user, print type and printer lists from the server and loads the filter again, so stored choices
 * that only exist in those lists can now be selected. OK checks the fields, writes a LogFilter
 * into the session config, saves it and emits filterChanged. クリア only empties the fields and
 * stores nothing.
 */
#include "jobs/CDlgSearchFilter.h"

#include <QDate>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CServerAnswer.h"
#include "jobs/JobListQuery.h"
#include "shell/ClientSession.h"
#include "ui_CDlgSearchFilter.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"
#include "widgets/TextChecks.h"

namespace client {

namespace {

constexpr const char* kMaxCountMessage = "ブランク、もしくは1以上の整数を入力してください。";
constexpr const char* kDateFormat = "yyyy/MM/dd";

void setComboText(QComboBox* combo, const std::string& text) {
    combo->setCurrentText(QString::fromStdString(text));
}

// A choice list: the empty choice first, then the names in the order given.
void fillCombo(QComboBox* combo, const std::vector<std::string>& names) {
    // The current text is kept across a refill, so a value loaded before the list existed stays
    // shown. The empty first item lets the field be left blank.
    const QString current = combo->currentText();
    combo->clear();
    combo->addItem(QString());
    for (const auto& name : names) combo->addItem(QString::fromStdString(name));
    combo->setCurrentText(current);
}

std::vector<std::string> column(const GfxNode* answer, const char* attribute) {
    std::vector<std::string> values;
    // A failed list read gives an empty vector, so that combo offers only the empty choice.
    if (answer == nullptr) return values;
    for (const GfxNode* record : CServerAnswer::Records(*answer)) values.push_back(record->getAttrOr(attribute));
    return values;
}

// The "Name" of every element under wps/answer/<list> of a QUILLON answer.
std::vector<std::string> quillonNames(const GfxNode& answer, const char* list) {
    std::vector<std::string> names;
    const GfxNode* element = answer.getChild(std::string("wps/answer/") + list);
    // Only element children are named; other child nodes under the list are skipped. A missing
    // list gives no names.
    for (int i = 0; element != nullptr && i < element->getChildSize(); ++i) {
        const GfxNode* child = element->getChild(i);
        if (child->getType() == GfxNode::kElement) names.push_back(child->getAttrOr("Name"));
    }
    return names;
}

bool isBlankOrPositive(const std::string& text) {
    // Accepts blank text, or text that logRowLimit hands back unchanged. Any text that it rejects
    // or rewrites is refused.
    return text.empty() || (logRowLimit(text) == text);
}

}  // namespace

CDlgSearchFilter::CDlgSearchFilter(ClientSession& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_ui(std::make_unique<Ui::CDlgSearchFilter>()) {
    m_ui->setupUi(this);
    // Each period item shows its name and carries its code as item data, and the filter stores the
    // code.
    for (std::size_t i = 0; i < std::size(LogFilter::kPeriodCodes); ++i) {
        m_ui->periodCombo->addItem(QString::fromUtf8(LogFilter::kPeriodNames[i]),
                                   QString::fromUtf8(LogFilter::kPeriodCodes[i]));
    }
    // Until the server's printers are added, the printer list holds only this empty entry. The
    // stored printer ObjectID therefore cannot be found yet and index 0 is selected.
    m_ui->printerCombo->addItem(QString(), QString());
    connect(m_ui->dateFromCheck, &QCheckBox::toggled, m_ui->dateFromEdit, &QWidget::setEnabled);
    connect(m_ui->dateToCheck, &QCheckBox::toggled, m_ui->dateToEdit, &QWidget::setEnabled);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CDlgSearchFilter::OnOK_);
    connect(m_ui->clearButton, &QPushButton::clicked, this, &CDlgSearchFilter::OnClear_);
    // This first load runs before the choice lists exist, which is why showEvent loads again after
    // filling them.
    LoadFilter();
}

CDlgSearchFilter::~CDlgSearchFilter() = default;

void CDlgSearchFilter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Lists are filled only on the first show. Later shows keep the fields as they are, even if
    // they were edited and not stored.
    if (!m_listsFilled) {
        m_listsFilled = true;
        m_session.RunGuarded([this] { FillChoiceLists_(); });
        LoadFilter();
    }
}

void CDlgSearchFilter::LoadFilter() {
    const LogFilter filter = LogFilter::Load(m_session.config());
    m_ui->printNoEdit->setText(QString::fromStdString(filter.printNo));
    const QDate today = QDate::currentDate();
    // Stored dates use yyyy/MM/dd. An empty or unparsable date leaves its box unchecked, and the
    // disabled edit shows today.
    const QDate from = QDate::fromString(QString::fromStdString(filter.dateFrom), kDateFormat);
    const QDate to = QDate::fromString(QString::fromStdString(filter.dateTo), kDateFormat);
    m_ui->dateFromCheck->setChecked(from.isValid());
    m_ui->dateFromEdit->setDate(from.isValid() ? from : today);
    m_ui->dateFromEdit->setEnabled(from.isValid());
    m_ui->dateToCheck->setChecked(to.isValid());
    m_ui->dateToEdit->setDate(to.isValid() ? to : today);
    m_ui->dateToEdit->setEnabled(to.isValid());
    const int period = m_ui->periodCombo->findData(QString::fromStdString(filter.period));
    // An unknown stored period code falls back to the first period item.
    m_ui->periodCombo->setCurrentIndex(period >= 0 ? period : 0);
    setComboText(m_ui->printGroupCombo, filter.printGroup);
    setComboText(m_ui->printUserCombo, filter.printUser);
    m_ui->fileNameEdit->setText(QString::fromStdString(filter.fileName));
    setComboText(m_ui->printTypeCombo, filter.printType);
    const int printer = m_ui->printerCombo->findData(QString::fromStdString(filter.printer));
    // The printer is matched by ObjectID, the item data, not by the displayed name.
    m_ui->printerCombo->setCurrentIndex(printer >= 0 ? printer : 0);
    setComboText(m_ui->userGroupCombo, filter.userGroup);
    m_ui->zumenNoEdit->setText(QString::fromStdString(filter.zumenNo));
    m_ui->maxCountEdit->setText(QString::fromStdString(filter.maxCount));
}

void CDlgSearchFilter::FillChoiceLists_() {
    CRequest& request = m_session.request();
    try {
        if (m_session.isQuillonMode()) {
            const auto answer = m_session.NewRequest2()->getQuillonUserAndOrganizationList();
            if (!answer) return;
            // A refused answer shows the server's message, or an empty one when there is none. No
            // list is filled then, not even print types or printers.
            if (CServerAnswer::Refused(*answer)) {
                showError(CServerAnswer::Message(*answer).value_or(std::string()));
                return;
            }
            fillCombo(m_ui->printGroupCombo, quillonNames(*answer, "Organizations"));
            // In both modes, print group and user group offer the same names.
            fillCombo(m_ui->userGroupCombo, quillonNames(*answer, "Organizations"));
            fillCombo(m_ui->printUserCombo, quillonNames(*answer, "Users"));
        } else {
            const auto groups = request.item_list("group", std::string("DeleteFlag=0"));
            const auto users = request.item_list("user", std::string("DeleteFlag=0"));
            fillCombo(m_ui->printGroupCombo, column(groups.get(), "GroupID"));
            fillCombo(m_ui->userGroupCombo, column(groups.get(), "GroupID"));
            fillCombo(m_ui->printUserCombo, column(users.get(), "LoginID"));
        }
        const auto kinds = request.item_list("printtype", std::string("DeleteFlag=0"));
        fillCombo(m_ui->printTypeCombo, column(kinds.get(), "PrintTypeID"));
        const auto printers = request.item_list("printer", std::string("DeleteFlag=0"));
        // Printers are appended, not refilled, so the empty entry from the constructor stays
        // first. The m_listsFilled flag keeps them from being added twice. Deleted printers are
        // not offered.
        for (const GfxNode* printer : printers ? CServerAnswer::Records(*printers) : std::vector<GfxNode*>()) {
            m_ui->printerCombo->addItem(QString::fromStdString(printer->getAttrOr("PrinterID")),
                                        QString::fromStdString(printer->getAttrOr("ObjectID")));
        }
    } catch (const GfxException& failure) {
        // An exception leaves any combos filled before it as they are.
        CLIENT_LOG(EL_ERROR, std::string("CDlgSearchFilter::OnInitDialog() :") + failure.getErrorMessage());
    }
}

bool CDlgSearchFilter::CheckFields_() {
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_ui->printNoEdit, m_ui->printGroupCombo, m_ui->printUserCombo, m_ui->fileNameEdit, m_ui->printTypeCombo,
             m_ui->userGroupCombo, m_ui->zumenNoEdit, m_ui->maxCountEdit}) {
        // Stops at the first field that checkTextField rejects, before the maximum count rule is
        // checked.
        if (!checkTextField(field)) return false;
    }
    if (!isBlankOrPositive(fieldText(m_ui->maxCountEdit))) return refuseField(m_ui->maxCountEdit, kMaxCountMessage);
    return true;
}

LogFilter CDlgSearchFilter::FilterFromFields_() const {
    LogFilter filter;
    filter.printNo = fieldText(m_ui->printNoEdit);
    // An unchecked date leaves that bound empty in the filter, which LoadFilter reads back as
    // unchecked.
    if (m_ui->dateFromCheck->isChecked()) filter.dateFrom = m_ui->dateFromEdit->date().toString(kDateFormat).toStdString();
    if (m_ui->dateToCheck->isChecked()) filter.dateTo = m_ui->dateToEdit->date().toString(kDateFormat).toStdString();
    filter.period = m_ui->periodCombo->currentData().toString().toStdString();
    filter.printGroup = fieldText(m_ui->printGroupCombo);
    filter.printUser = fieldText(m_ui->printUserCombo);
    filter.fileName = fieldText(m_ui->fileNameEdit);
    filter.printType = fieldText(m_ui->printTypeCombo);
    // Stores the printer's ObjectID, or an empty string for the empty entry.
    filter.printer = m_ui->printerCombo->currentData().toString().toStdString();
    filter.userGroup = fieldText(m_ui->userGroupCombo);
    filter.zumenNo = fieldText(m_ui->zumenNoEdit);
    filter.maxCount = fieldText(m_ui->maxCountEdit);
    return filter;
}

void CDlgSearchFilter::OnOK_() {
    if (!CheckFields_()) return;
    FilterFromFields_().Store(m_session.config());
    // The change message appears only if saving succeeds, but filterChanged is emitted either way.
    if (m_session.config().Save("CDlgSearchFilter::OnOK()")) showInformation(kChangeDoneMessage);
    Q_EMIT filterChanged();
}

void CDlgSearchFilter::OnClear_() {
    for (QLineEdit* edit : {m_ui->printNoEdit, m_ui->fileNameEdit, m_ui->zumenNoEdit, m_ui->maxCountEdit}) {
        edit->clear();
    }
    for (QComboBox* combo : {m_ui->printGroupCombo, m_ui->printUserCombo, m_ui->printTypeCombo, m_ui->userGroupCombo}) {
        combo->setCurrentText(QString());
    }
    m_ui->printerCombo->setCurrentIndex(0);
    m_ui->periodCombo->setCurrentIndex(0);
    // Unchecking also disables the date edits through the toggled connections made in the
    // constructor.
    m_ui->dateFromCheck->setChecked(false);
    m_ui->dateToCheck->setChecked(false);
}

}  // namespace client
