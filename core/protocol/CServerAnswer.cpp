/*
 * Gives callers outside the protocol layer a static front over the answer readers. Each member
 * passes one answer to the matching jobcore_protocol function: answer element, strict success,
 * explicit refusal, return code, message, record rows and leading-integer parsing.
 */
#include "jobcore/CServerAnswer.h"

#include "protocol/AnswerReading.h"
#include "protocol/RecordAnswers.h"

const GfxNode* CServerAnswer::Element(const GfxNode& answer) { return jobcore_protocol::answerElement(answer); }

bool CServerAnswer::Succeeded(const GfxNode& answer) { return jobcore_protocol::succeededStrictly(answer); }

bool CServerAnswer::Refused(const GfxNode& answer) { return jobcore_protocol::refusedExplicitly(answer); }

long CServerAnswer::Retcode(const GfxNode& answer) { return jobcore_protocol::readRetcode(answer); }

std::optional<std::string> CServerAnswer::Message(const GfxNode& answer) {
    return jobcore_protocol::readMessage(answer);
}

// The pointers refer into the answer tree and are usable only while that answer lives.
std::vector<GfxNode*> CServerAnswer::Records(const GfxNode& answer) { return jobcore_protocol::recordRows(answer); }

long CServerAnswer::ToLong(const std::string& text) { return jobcore_protocol::parseLeadingInteger(text); }
