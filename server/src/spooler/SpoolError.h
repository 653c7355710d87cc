#pragma once
// Why a detail cannot be printed: its error code and the text people read on the
// job screen (t_detail.ErrorCode and ErrorDetail).

#include <stdexcept>
#include <string>

#include "spooler/DetailStatus.h"

namespace tarnwickd::spooler {

class SpoolError : public std::runtime_error {
public:
    SpoolError(ErrorCode code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    ErrorCode code() const noexcept { return m_code; }

private:
    ErrorCode m_code;
};

}  // namespace tarnwickd::spooler
