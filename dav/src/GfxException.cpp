/*
 * Carries an error's code, message, and the source file and line where it was raised; reportError
 * passes these to an installed handler, or else shows an error message box.
 */
#include "dav/GfxException.h"

#include <utility>

#include "twplatform/MessageBox.h"

GfxExceptionBase::GfxExceptionBase(long code, std::string message, std::string sourceFile, int line)
    : m_code(code), m_message(std::move(message)), m_sourceFile(std::move(sourceFile)), m_line(line) {}

GfxExceptionBase::~GfxExceptionBase() = default;

void GfxExceptionBase::reportError() const {
    if (m_handler != nullptr) {
        m_handler(static_cast<int>(m_code), m_message.c_str(), m_format);
        return;
    }
    twplatform::showMessageBox(m_message, twplatform::kMessageCaption, twplatform::MessageIcon::Error);
}
