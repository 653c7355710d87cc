/*
 * Shared field checks. fieldText reads the text of the supported widget types, and the predicates
 * judge that text. refuseField shows the warning and moves the focus, so checkTextField can reject
 * a field in a single return.
 */
#include "widgets/TextChecks.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

#include "jobcore/CCodeFilter.h"
#include "widgets/Messages.h"

namespace client {

const char* const kForbiddenCharacterMessage = "以下の文字は使用できません。\n\"'<>\nTAB、改行\n「&lt;」「&gt;」";

bool isSpacesOnly(const std::string& text) {
    const QString wide = QString::fromStdString(text);
    // An empty text is not "spaces only", so empty fields pass here and the caller decides about
    // them.
    if (wide.isEmpty()) return false;
    for (const QChar c : wide) {
        // Only U+0020 and U+3000 count as spaces. A tab, for example, makes the text ordinary.
        if (c != QChar(u' ') && c != QChar(u'\u3000')) return false;
    }
    return true;
}

bool hasDoubleByteCharacter(const std::string& text) {
    // Asks CCodeFilter at every byte position and stops at the first nonzero answer.
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (CCodeFilter::IsMiddleMultiByteString(text, position) != 0) return true;
    }
    return false;
}

std::string fieldText(const QWidget* field) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) return edit->text().toStdString();
    if (const auto* combo = qobject_cast<const QComboBox*>(field)) return combo->currentText().toStdString();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) return spin->text().toStdString();
    // Other widget types, and null, since qobject_cast of null is null, give an empty text, which
    // then passes the checks.
    return {};
}

void focusField(QWidget* field) {
    if (field == nullptr) return;
    field->setFocus(Qt::OtherFocusReason);
    // Only a line edit gets its text selected; other fields just take the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

bool refuseField(QWidget* field, const std::string& message) {
    showWarning(message);
    focusField(field);
    return false;
}

bool checkTextField(QWidget* field) {
    const std::string text = fieldText(field);
    if (isSpacesOnly(text)) return refuseField(field, kSpacesOnlyMessage);
    // A result of 0 from validate refuses the text. The spaces check runs first, so a blank field
    // gets the spaces message instead.
    if (CCodeFilter::validate(text) == 0) return refuseField(field, kForbiddenCharacterMessage);
    return true;
}

}  // namespace client
