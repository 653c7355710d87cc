/*
 * Checks the user and password fields, then signs in at the session's server, fetching the
 * cooperation mode first and passing it to signIn. On any refusal, the request's login is reset,
 * and a message not already reported is logged and shown, with the focus on the most likely wrong
 * field. On success, the user name is stored under kelvane/login and the configuration is saved.
 * SignInCheck can run without the dialog being shown, once setUser and setPassword have filled the
 * fields.
 */
#include "shell/CDlgLogin.h"

#include "dav/GfxException.h"
#include "jobcore/CCodeFilter.h"
#include "jobcore/CRequest.h"
#include "shell/ClientSession.h"
#include "shell/ServerSettings.h"
#include "shell/SignIn.h"
#include "ui_CDlgLogin.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"
#include "widgets/TextChecks.h"

namespace client {

namespace {

constexpr const char* kUserMissingMessage = "ユーザー名を入力してください。";
constexpr const char* kPasswordMissingMessage = "パスワードを入力してください。";
constexpr const char* kLoginFailedMessage = "ログインに失敗しました。";

}  // namespace

CDlgLogin::CDlgLogin(ClientSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_ui(std::make_unique<Ui::CDlgLogin>()) {
    m_ui->setupUi(this);
}

CDlgLogin::~CDlgLogin() = default;

void CDlgLogin::setUser(const std::string& user) { m_ui->userEdit->setText(QString::fromStdString(user)); }

void CDlgLogin::setPassword(const std::string& password) {
    m_ui->passwordEdit->setText(QString::fromStdString(password));
}

std::string CDlgLogin::user() const { return m_ui->userEdit->text().toStdString(); }

std::string CDlgLogin::password() const { return m_ui->passwordEdit->text().toStdString(); }

void CDlgLogin::accept() {
    // Field checks run first, so input they refuse never reaches the server, and the dialog stays
    // open on any failure.
    if (!CheckFields_() || !SignInCheck()) return;
    QDialog::accept();
}

bool CDlgLogin::CheckFields_() {
    QLineEdit* userField = m_ui->userEdit;
    QLineEdit* passwordField = m_ui->passwordEdit;
    if (userField->text().isEmpty()) return refuseField(userField, kUserMissingMessage);
    if (passwordField->text().isEmpty()) return refuseField(passwordField, kPasswordMissingMessage);
    // Only the user name goes through validate; the password is checked only for double-byte
    // characters.
    if (CCodeFilter::validate(user()) == 0) return refuseField(userField, kForbiddenCharacterMessage);
    if (hasDoubleByteCharacter(password())) return refuseField(passwordField, kPasswordCharactersMessage);
    return true;
}

bool CDlgLogin::SignInCheck() {
    CRequest& request = m_session.request();
    SignInResult result;
    try {
        const std::string mode = fetchCooperationMode(request);
        result = signIn(request, m_session.server(), mode, user(), password());
    } catch (const GfxException& failure) {
        // A server exception becomes an ordinary failure carrying the exception's message, so it
        // takes the same path as a refusal.
        result.message = failure.getErrorMessage();
    }
    if (!result.succeeded) {
        // putLogin(0) runs for every failure, reported or not.
        request.putLogin(0);
        if (!result.reported) {
            QWidget* field = result.retcode == kRetcodeWrongPassword ? m_ui->passwordEdit : m_ui->userEdit;
            // With no message from signIn or an exception, the generic login failure text is
            // shown.
            const std::string message = result.message.value_or(kLoginFailedMessage);
            CLIENT_LOG(EL_ERROR, "CDlgLogin::OnOK() :10000:" + message);
            showError(message);
            focusField(field);
        }
        return false;
    }
    // The user is remembered only after a successful sign-in; a failed save here does not undo the
    // sign-in.
    RememberUser_();
    return true;
}

void CDlgLogin::RememberUser_() {
    m_session.config().set("kelvane/login", "user", user());
    m_session.config().Save("CDlgLogin::OnOK()");
}

}  // namespace client
