#include "twplatform/FullWidth.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace twplatform {
namespace {

// Building ICU's transliterator reads its rule data (some milliseconds), so one
// is built on first use and shared; its use is serialised because ICU does not
// promise that one instance may transliterate on several threads at once.
class HalfwidthToFullwidth {
public:
    HalfwidthToFullwidth() {
        UErrorCode status = U_ZERO_ERROR;
        transliterator_.reset(
            icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !transliterator_) {
            throw std::runtime_error(std::string("ICU Halfwidth-Fullwidth is not available: ") +
                                     u_errorName(status));
        }
    }

    void apply(icu::UnicodeString& text) {
        std::lock_guard lock(mutex_);
        transliterator_->transliterate(text);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<icu::Transliterator> transliterator_;
};

HalfwidthToFullwidth& sharedMapping() {
    static HalfwidthToFullwidth mapping;
    return mapping;
}

}  // namespace

std::string toFullWidth(std::string_view utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    sharedMapping().apply(text);
    // Sound marks left without a kana to join become the spacing marks.
    text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x3099)),
                        icu::UnicodeString(static_cast<UChar>(0x309B)));
    text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x309A)),
                        icu::UnicodeString(static_cast<UChar>(0x309C)));
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace twplatform
