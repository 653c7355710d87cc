/*
 * Flattens message text to one line and writes it with a flush, so each message reaches a reader
 * of the stream whole and at once.
 */
#include "ConsoleLines.h"

#include <string>

std::string oneLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (c == '\r') continue;
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

void printLine(std::FILE* stream, std::string_view text) {
    const std::string line = oneLine(text);
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
}
