#pragma once
// Checks on what people type into the client's fields, shared by the dialogs and pages:
// each failed check shows its warning and puts the focus on the field, as every page
// of the client does.

#include <QString>
#include <string>

class QWidget;

namespace client {

// The four lines shown for a text CCodeFilter::validate refuses.
extern const char* const kForbiddenCharacterMessage;

// A non-empty text made of half- and full-width spaces only.
bool isSpacesOnly(const std::string& text);
// A character that is not a single byte (a double-byte character in the original's code page).
bool hasDoubleByteCharacter(const std::string& text);
// The text of a line edit, combo box or spin box as UTF-8.
std::string fieldText(const QWidget* field);

// Puts the focus on the field and selects its text, so that typing replaces the mistake.
void focusField(QWidget* field);

// Shows the warning, focuses the field (selecting its text) and returns false, so that a
// check reads "if (bad) return refuseField(field, message);".
bool refuseField(QWidget* field, const std::string& message);

// The usual text checks of a field, in order: spaces only, then forbidden characters.
// Empty texts pass; the caller decides whether a field may be empty.
bool checkTextField(QWidget* field);

}  // namespace client
