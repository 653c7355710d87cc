/*
 * Routes twplatform message boxes to QMessageBox. The installed handler maps the icon, buttons and
 * default button to Qt, shows the box modally and maps the clicked button back. With no
 * application object the request goes to standard error instead. From another thread the box is
 * shown on the GUI thread, and the caller blocks until it is answered.
 */
#include "shell/QtMessageBoxHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "twplatform/MessageBox.h"

namespace client {

namespace {

using twplatform::MessageButtons;
using twplatform::MessageIcon;
using twplatform::MessageResult;

QMessageBox::Icon qtIcon(MessageIcon icon) {
    // None, and any value the switch does not list, give a box without an icon.
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons) {
    // Ok, and any value the switch does not list, fall back to a single Ok button.
    switch (buttons) {
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton qtButton(MessageResult result) {
    // Maps the requested default answer to the Qt button that gets focus; Ok and unlisted values
    // map to Ok.
    switch (result) {
        case MessageResult::Cancel: return QMessageBox::Cancel;
        case MessageResult::Yes: return QMessageBox::Yes;
        case MessageResult::No: return QMessageBox::No;
        case MessageResult::Ok: break;
    }
    return QMessageBox::Ok;
}

// Closing the box with Escape or its frame counts as the safest answer it offers.
MessageResult resultOf(int button, MessageButtons buttons) {
    // A code outside the four standard buttons falls through to the second switch. That switch
    // gives No for a Yes/No box and Cancel where Cancel is offered.
    switch (button) {
        case QMessageBox::Yes: return MessageResult::Yes;
        case QMessageBox::No: return MessageResult::No;
        case QMessageBox::Cancel: return MessageResult::Cancel;
        case QMessageBox::Ok: return MessageResult::Ok;
        default: break;
    }
    switch (buttons) {
        case MessageButtons::YesNo: return MessageResult::No;
        case MessageButtons::YesNoCancel:
        case MessageButtons::OkCancel: return MessageResult::Cancel;
        case MessageButtons::Ok: break;
    }
    return MessageResult::Ok;
}

MessageResult showOnGuiThread(const twplatform::MessageBoxRequest& request) {
    // The active window becomes the parent, so the box is modal to it. With no active window the
    // box has no parent.
    QMessageBox box(qtIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), qtButtons(request.buttons), QApplication::activeWindow());
    box.setObjectName("messageBox");
    if (request.buttons == MessageButtons::YesNo || request.buttons == MessageButtons::YesNoCancel) {
        // Both buttons exist here because the button set includes Yes and No.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    }
    // Cancel exists only for OkCancel and YesNoCancel, hence the null check.
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) cancel->setText(QStringLiteral("キャンセル"));
    // Without a requested default, Qt chooses the default button itself.
    if (request.defaultButton) box.setDefaultButton(qtButton(*request.defaultButton));
    return resultOf(box.exec(), request.buttons);
}

MessageResult showMessageBox(const twplatform::MessageBoxRequest& request) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return twplatform::writeMessageBoxToStandardError(request);
    // On the GUI thread the box is run directly; a blocking queued call from that thread would
    // deadlock.
    if (QThread::currentThread() == application->thread()) return showOnGuiThread(request);
    // Cancel is returned if the queued call never runs.
    MessageResult result = MessageResult::Cancel;
    // BlockingQueuedConnection waits until the GUI thread has shown and closed the box. That is
    // why capturing request and result by reference is sound.
    QMetaObject::invokeMethod(
        application, [&] { result = showOnGuiThread(request); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

// Registers showMessageBox as the twplatform message box handler.
void installQtMessageBoxHandler() { twplatform::setMessageBoxHandler(showMessageBox); }

}  // namespace client
