/*
 * Changes the signed-in user's password. The register button runs OnRegister_ inside the session's
 * RunGuarded. The new password is written only after every field check passes and the old password
 * matches the identity freshly reloaded from the server. StorePassword_ encodes the password and
 * sends a user board edit that sets the LoginKey field of the user's object. After success, the
 * identity is reloaded again and all three fields are cleared.
 */
#include "settings/CDlgPassword.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CCodeFilter.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "shell/ClientSession.h"
#include "ui_CDlgPassword.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"
#include "widgets/TextChecks.h"

namespace client {

namespace {

constexpr const char* kOldMissingMessage = "古いパスワードを入力してください。";
constexpr const char* kNewMissingMessage = "新しいパスワードを入力してください。";
constexpr const char* kRepeatMissingMessage = "パスワード再入力を入力してください。";
constexpr const char* kMismatchMessage = "パスワードが一致しません。";
constexpr const char* kLeadingOptionMessage = "先頭文字に/-を使用することはできません。";
constexpr const char* kOldWrongMessage = "古いパスワードが間違っています。";
constexpr const char* kUpdateFailedMessage = "レコードの更新に失敗しました。";

}  // namespace

CDlgPassword::CDlgPassword(ClientSession& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_ui(std::make_unique<Ui::CDlgPassword>()) {
    m_ui->setupUi(this);
    // Going through RunGuarded puts the server calls made by OnRegister_ under the session's
    // guard.
    connect(m_ui->registerButton, &QPushButton::clicked, this,
            [this] { m_session.RunGuarded([this] { OnRegister_(); }); });
}

CDlgPassword::~CDlgPassword() = default;

bool CDlgPassword::CheckFields_() {
    QLineEdit* oldField = m_ui->oldPasswordEdit;
    QLineEdit* newField = m_ui->newPasswordEdit;
    QLineEdit* repeatField = m_ui->repeatPasswordEdit;
    const std::string oldPassword = fieldText(oldField);
    const std::string newPassword = fieldText(newField);
    if (oldPassword.empty()) return refuseField(oldField, kOldMissingMessage);
    if (newPassword.empty()) return refuseField(newField, kNewMissingMessage);
    if (fieldText(repeatField).empty()) return refuseField(repeatField, kRepeatMissingMessage);
    // Applied to all three fields, so the repeat field is checked too, even though only its
    // equality with the new password matters afterwards.
    for (QLineEdit* field : {oldField, newField, repeatField}) {
        if (isSpacesOnly(fieldText(field))) return refuseField(field, kSpacesOnlyMessage);
    }
    // A mismatch puts the focus on the new-password field, not the repeat field.
    if (newPassword != fieldText(repeatField)) return refuseField(newField, kMismatchMessage);
    if (CCodeFilter::validate(oldPassword) == 0) return refuseField(oldField, kForbiddenCharacterMessage);
    if (CCodeFilter::validate(newPassword) == 0) return refuseField(newField, kForbiddenCharacterMessage);
    // validate_cmd is tried only after validate has accepted the new password.
    if (CCodeFilter::validate_cmd(newPassword) == 0) return refuseField(newField, kLeadingOptionMessage);
    if (hasDoubleByteCharacter(newPassword)) return refuseField(newField, kPasswordCharactersMessage);
    // The password may have been changed elsewhere meanwhile: compare with what is stored now.
    if (!m_session.ReloadIdentity()) return false;
    if (oldPassword != m_session.identity().password) return refuseField(oldField, kOldWrongMessage);
    return true;
}

// Returns false when encoding yields nothing or when the server rejects the edit; OnRegister_ then
// shows one generic failure message for both cases.
bool CDlgPassword::StorePassword_(const std::string& password) {
    const char* cursor = password.c_str();
    const CPasswdText encoded = CPasswd::encode(cursor);
    if (!encoded) return false;
    // The board names the user table, holds one object addressed by the user's object id, and
    // carries a single field, LoginKey, with the encoded text.
    auto board = std::make_unique<GfxNode>(GfxNode::kElement, "board");
    board->setAttr("name", "user");
    GfxNode* object = board->spawn("object");
    object->setAttr("id", m_session.identity().userObjectId);
    object->spawn("field", encoded.get())->setAttr("name", "LoginKey");
    try {
        // The board's ownership passes to the request; a GfxException thrown by item_edit is
        // logged and becomes false.
        m_session.request().item_edit(std::move(board));
        return true;
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CDlgPassword::OnBnClickedRegist() :") + failure.getErrorMessage());
        return false;
    }
}

void CDlgPassword::OnRegister_() {
    if (!CheckFields_()) return;
    if (!StorePassword_(fieldText(m_ui->newPasswordEdit))) {
        showError(kUpdateFailedMessage);
        return;
    }
    showInformation(kChangeDoneMessage);
    // Reloaded so the identity's stored password is the new one when a later change compares
    // against it; the result is not checked.
    m_session.ReloadIdentity();
    for (QLineEdit* field : {m_ui->oldPasswordEdit, m_ui->newPasswordEdit, m_ui->repeatPasswordEdit}) field->clear();
}

}  // namespace client
