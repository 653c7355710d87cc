/*
 * Splits text at each separator and keeps only non-empty pieces; an empty text, or one made only
 * of separators, gives an empty vector.
 */
#include "TextPieces.h"

std::vector<std::string> nonEmptyPieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t found = text.find(separator, start);
        const std::size_t end = found == std::string::npos ? text.size() : found;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (found == std::string::npos) break;
        start = found + 1;
    }
    return pieces;
}
