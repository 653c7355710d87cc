/*
 * Splits SQL into tokens in one left-to-right pass: each position is classified by its first
 * character, and the token then spans as far as that kind allows. Whitespace and both comment
 * forms merge into a single Space token, quoted strings and names keep their quotes, and any other
 * character becomes a one-character Punct token. Token texts are copied verbatim, so joinTokens
 * gives the input back exactly.
 */
#include "sql/SqlLexer.h"

#include <cctype>
#include <strings.h>

namespace tarnwickd::sql {

namespace {

// '@' and '#' start words, so "@p1" and "#tmp" are single words; bytes from 0x80 up count as
// letters, so UTF-8 names stay whole.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '#' || c >= 0x80; }
bool isWordPart(unsigned char c) { return isWordStart(c) || std::isdigit(c) || c == '$'; }

// Length of a quoted run starting at pos (quote doubled inside means itself).
std::size_t quotedLength(std::string_view sql, std::size_t pos, char close) {
    std::size_t i = pos + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            // A doubled quote stays inside the run: 'it''s' is one token of 7 characters. Brackets
            // have no such escape, so "[a]]" ends at its first ']'.
            if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1 - pos;
        }
        ++i;
    }
    return sql.size() - pos;  // unterminated: the rest; SQLite reports it
}

std::size_t spaceLength(std::string_view sql, std::size_t pos) {
    std::size_t i = pos;
    while (i < sql.size()) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            const auto end = sql.find('\n', i);
            // A line comment without a newline runs to the end of the text; an unclosed block
            // comment does the same.
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(i, 2) == "/*") {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i - pos;
}

}  // namespace

bool Token::isWord(std::string_view keyword) const noexcept {
    // Sizes are compared first, so "order" does not match "orderly" by prefix.
    return kind == TokenKind::Word && text.size() == keyword.size() &&
           strncasecmp(text.data(), keyword.data(), keyword.size()) == 0;
}

std::vector<Token> tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        const unsigned char c = static_cast<unsigned char>(sql[pos]);
        std::size_t length = 1;
        TokenKind kind = TokenKind::Punct;
        if (const std::size_t space = spaceLength(sql, pos); space > 0) {
            kind = TokenKind::Space;
            length = space;
        } else if (c == '\'') {
            kind = TokenKind::String;
            length = quotedLength(sql, pos, '\'');
        } else if (c == '"' || c == '`' || c == '[') {
            kind = TokenKind::QuotedName;
            length = quotedLength(sql, pos, c == '[' ? ']' : static_cast<char>(c));
        } else if (std::isdigit(c)) {
            kind = TokenKind::Number;
            // A number runs on over letters and dots: "1.5e3" is one token, while "1e-3" stops at
            // '-' and gives "1e", "-" and "3".
            while (pos + length < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[pos + length])) || sql[pos + length] == '.')) {
                ++length;
            }
        } else if (isWordStart(c)) {
            kind = TokenKind::Word;
            while (pos + length < sql.size() && isWordPart(static_cast<unsigned char>(sql[pos + length]))) ++length;
        }
        tokens.push_back({kind, std::string(sql.substr(pos, length))});
        pos += length;
    }
    return tokens;
}

std::string joinTokens(const std::vector<Token>& tokens) {
    std::string sql;
    for (const auto& token : tokens) sql += token.text;
    return sql;
}

std::size_t nextSignificant(const std::vector<Token>& tokens, std::size_t from) {
    while (from < tokens.size() && !tokens[from].isSignificant()) ++from;
    return from;
}

}  // namespace tarnwickd::sql
