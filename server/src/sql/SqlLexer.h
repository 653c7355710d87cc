#pragma once
// Splits SQL text into tokens without interpreting it: enough to rewrite the
// clients' dialect and to split batches, never touching what sits inside quotes.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwickd::sql {

enum class TokenKind { Word, Number, String, QuotedName, Space, Punct };

struct Token {
    TokenKind kind;
    std::string text;

    bool isSignificant() const noexcept { return kind != TokenKind::Space; }
    // A word equal to keyword without regard to ASCII case.
    bool isWord(std::string_view keyword) const noexcept;
    bool isPunct(char c) const noexcept { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
};

std::vector<Token> tokenize(std::string_view sql);
std::string joinTokens(const std::vector<Token>& tokens);

// Index of the first significant token at or after from; tokens.size() when none.
std::size_t nextSignificant(const std::vector<Token>& tokens, std::size_t from);

}  // namespace tarnwickd::sql
