#pragma once
// Hexadecimal forms of texts, as they travel on the wire and sit in the database:
// two upper-case digits per byte of the text's CP932 form (a character CP932 cannot
// hold goes as its numeric character reference, never dropped).

#include <string>
#include <string_view>

std::string gfxHexDump(std::string_view utf8Text);
// The inverse. Never fails: decoding stops at the first pair that is not two hex
// digits, and bytes that are not CP932 become U+FFFD.
std::string gfxHexRestore(std::string_view hex);

// The same over raw bytes, without any change of encoding.
std::string gfxHexDumpBytes(std::string_view bytes);
std::string gfxHexRestoreBytes(std::string_view hex);
