/*
 * Reads the wps/answer element of a server answer and judges it. Each accessor looks the element
 * up again, so a missing element reads as no success, retcode 0 and no message. judgeStrictly is
 * the throwing path and logRefusal the logging one.
 */
#include "protocol/AnswerReading.h"

#include <cctype>
#include <charconv>

#include "dav/GfxException.h"
#include "dav/GfxHex.h"
#include "jobcore/DIzizSystemLogStream.h"

namespace jobcore_protocol {

namespace {

constexpr long kRetcodeSocketLow = 2;
constexpr long kRetcodeSocketHigh = 3;

const std::string* answerAttribute(const GfxNode& answer, std::string_view name) {
    const GfxNode* element = answerElement(answer);
    return element == nullptr ? nullptr : element->getAttr(name);
}

}  // namespace

const GfxNode* answerElement(const GfxNode& answer) { return answer.getChild("wps/answer"); }
GfxNode* answerElement(GfxNode& answer) { return answer.getChild("wps/answer"); }

bool succeededStrictly(const GfxNode& answer) {
    const std::string* success = answerAttribute(answer, "success");
    return success != nullptr && *success == "true";
}

bool refusedExplicitly(const GfxNode& answer) {
    const std::string* success = answerAttribute(answer, "success");
    return success != nullptr && *success == "false";
}

long parseLeadingInteger(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) ++start;
    // Only '+' is skipped by hand, because from_chars accepts '-' but not '+'. "+12" gives 12,
    // "-5" gives -5, "12abc" gives 12, while "abc" or an overflowing number gives 0.
    if (start < text.size() && text[start] == '+') ++start;
    long value = 0;
    const auto parsed = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return parsed.ec == std::errc() ? value : 0;
}

long readRetcode(const GfxNode& answer) {
    const std::string* retcode = answerAttribute(answer, "retcode");
    return retcode == nullptr ? 0 : parseLeadingInteger(*retcode);
}

std::optional<std::string> readMessage(const GfxNode& answer) {
    const std::string* message = answerAttribute(answer, "message");
    if (message == nullptr) return std::nullopt;
    return gfxHexRestore(*message);
}

std::unique_ptr<GfxNodeEx> judgeStrictly(std::unique_ptr<GfxNodeEx> answer, const char* failureText) {
    if (succeededStrictly(*answer)) return answer;
    const long retcode = readRetcode(*answer);
    if (const auto message = readMessage(*answer)) DIZIZ_SYSLOG(EL_ERROR) << *message;
    // The retcode is read before the answer is freed, since the node is gone afterward. Freeing it
    // here means a refused answer never reaches the caller.
    answer.reset();
    if (retcode == kRetcodeSocketLow || retcode == kRetcodeSocketHigh) GFX_THROW_SOCKET(10000, failureText);
    GFX_THROW(10000, failureText);
}

void logRefusal(const GfxNode& answer, std::string_view failureText) {
    DIZIZ_SYSLOG(EL_ERROR) << failureText;
    if (const auto message = readMessage(answer)) DIZIZ_SYSLOG(EL_ERROR) << *message;
}

}  // namespace jobcore_protocol
