/*
 * Substitutes values for "%s" markers left to right in a single pass over the format.
 */
#include "MessageText.h"

std::string messageWith(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string text;
    auto value = values.begin();
    std::size_t start = 0;
    for (std::size_t at = format.find("%s"); at != std::string_view::npos && value != values.end();
         at = format.find("%s", start)) {
        text.append(format.substr(start, at - start));
        text.append(*value++);
        // With more markers than values the loop stops and the rest is appended as it is:
        // ("%s-%s", {"x"}) gives "x-%s".
        start = at + 2;
    }
    text.append(format.substr(start));
    return text;
}
