#pragma once
// Reading a server answer: the element wps/answer with its success, retcode and
// hexadecimal message, and the two ways of judging it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dav/GfxNode.h"

namespace jobcore_protocol {

// wps/answer, or null when the answer does not have one.
const GfxNode* answerElement(const GfxNode& answer);
GfxNode* answerElement(GfxNode& answer);

// The success attribute is exactly "true" / exactly "false" (a missing one is neither).
bool succeededStrictly(const GfxNode& answer);
bool refusedExplicitly(const GfxNode& answer);

// retcode as a decimal integer read the way atoi reads it; 0 when absent or unreadable.
long readRetcode(const GfxNode& answer);
// The message attribute turned back from hexadecimal; nullopt when absent.
std::optional<std::string> readMessage(const GfxNode& answer);

// Leading blanks, an optional sign and the digits that follow; 0 when there are none
// or the value does not fit.
long parseLeadingInteger(std::string_view text);

inline constexpr long kRetcodeAnswerAnyway = 90011;

// Strict judging: the answer comes back when success is exactly "true". Otherwise the
// server's message is logged at level 1 and the answer freed; retcode 2 or 3 throws
// GfxSocketException, any other GfxException, both code 10000 with failureText.
std::unique_ptr<GfxNodeEx> judgeStrictly(std::unique_ptr<GfxNodeEx> answer, const char* failureText);

// Writes a refusal to the system log at level 1: the failure text, then the server's
// message when it sent one.
void logRefusal(const GfxNode& answer, std::string_view failureText);

}  // namespace jobcore_protocol
