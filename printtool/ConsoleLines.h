#pragma once
// What the print tool says on its standard streams besides the log: one line per
// message, so that a script reading the stream gets one reason per line.

#include <cstdio>
#include <string>
#include <string_view>

// The text as one line: line ends inside it become blanks, those at its end go.
std::string oneLine(std::string_view text);

// Writes oneLine(text) and a line feed to the stream.
void printLine(std::FILE* stream, std::string_view text);
