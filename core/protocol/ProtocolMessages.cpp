/*
 * Holds the reporting operations share. A caught exception is switched to message format 1 and
 * logged at EL_FATAL, and warning boxes use the platform caption with the exclamation icon.
 */
#include "protocol/ProtocolMessages.h"

#include "dav/GfxException.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "twplatform/MessageBox.h"

namespace jobcore_protocol {

void logLostConnection(GfxException& caught) {
    caught.setErrorMessageFormat(1);
    DIZIZ_SYSLOG(EL_FATAL) << caught.getErrorMessage();
}

void showWarningBox(std::string_view text) {
    twplatform::showMessageBox(text, twplatform::kMessageCaption, twplatform::MessageIcon::Exclamation);
}

}  // namespace jobcore_protocol
