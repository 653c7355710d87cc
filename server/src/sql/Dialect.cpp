#include "sql/Dialect.h"

#include "sql/SqlLexer.h"

namespace tarnwickd::sql {

namespace {

// Gives null past the end, so callers can test for a missing token without a separate bounds
// check.
const Token* significantAt(const std::vector<Token>& tokens, std::size_t index) {
    return index < tokens.size() ? &tokens[index] : nullptr;
}

// "SELECT [DISTINCT|ALL] TOP n ..." -> "SELECT [DISTINCT|ALL] ... LIMIT n".
void rewriteTop(std::vector<Token>& tokens) {
    std::size_t i = nextSignificant(tokens, 0);
    if (i >= tokens.size() || !tokens[i].isWord("select")) return;
    i = nextSignificant(tokens, i + 1);
    if (i < tokens.size() && (tokens[i].isWord("distinct") || tokens[i].isWord("all"))) {
        i = nextSignificant(tokens, i + 1);
    }
    if (i >= tokens.size() || !tokens[i].isWord("top")) return;
    const std::size_t topIndex = i;
    std::size_t countIndex = nextSignificant(tokens, i + 1);
    bool parenthesised = false;
    if (const Token* open = significantAt(tokens, countIndex); open && open->isPunct('(')) {
        parenthesised = true;
        countIndex = nextSignificant(tokens, countIndex + 1);
    }
    const Token* count = significantAt(tokens, countIndex);
    // Only a numeric literal is rewritten; an expression after TOP leaves the statement unchanged.
    if (!count || count->kind != TokenKind::Number) return;
    std::size_t lastIndex = countIndex;
    if (parenthesised) {
        lastIndex = nextSignificant(tokens, countIndex + 1);
        if (const Token* close = significantAt(tokens, lastIndex); !close || !close->isPunct(')')) return;
    }
    const std::string limit = count->text;
    // Example: "SELECT TOP (5) a FROM t;" loses the tokens "TOP", "(", "5" and ")", and then
    // receives " LIMIT 5" before the trailing ";", giving "SELECT a FROM t LIMIT 5;" apart from
    // whitespace.
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(topIndex),
                 tokens.begin() + static_cast<std::ptrdiff_t>(lastIndex + 1));
    std::size_t end = tokens.size();
    while (end > 0 && (!tokens[end - 1].isSignificant() || tokens[end - 1].isPunct(';'))) --end;
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(end), Token{TokenKind::Word, " LIMIT " + limit});
}

// "delete <table> where ..." -> "delete FROM <table> where ...".
void rewriteDeleteWithoutFrom(std::vector<Token>& tokens) {
    const std::size_t first = nextSignificant(tokens, 0);
    if (first >= tokens.size() || !tokens[first].isWord("delete")) return;
    const std::size_t next = nextSignificant(tokens, first + 1);
    // Left alone when FROM is already there or nothing follows DELETE.
    if (next >= tokens.size() || tokens[next].isWord("from")) return;
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(first + 1), Token{TokenKind::Word, " FROM"});
}

// "= ANY (subquery)" / "= SOME (subquery)" -> "IN (subquery)"; "<> ALL (...)" -> "NOT IN (...)".
void rewriteQuantifiedComparisons(std::vector<Token>& tokens) {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const bool equals = tokens[i].isPunct('=');
        // "<>" is recognised only as a '<' token immediately followed by a '>' token, with nothing
        // between them.
        const bool notEquals = tokens[i].kind == TokenKind::Punct && tokens[i].text == "<" &&
                               i + 1 < tokens.size() && tokens[i + 1].isPunct('>');
        if (!equals && !notEquals) continue;
        const std::size_t quantifier = nextSignificant(tokens, i + (notEquals ? 2 : 1));
        if (quantifier >= tokens.size()) continue;
        const bool matches = equals ? (tokens[quantifier].isWord("any") || tokens[quantifier].isWord("some"))
                                    : tokens[quantifier].isWord("all");
        const std::size_t open = nextSignificant(tokens, quantifier + 1);
        if (!matches || open >= tokens.size() || !tokens[open].isPunct('(')) continue;
        // Example: "x <> ALL (SELECT y FROM t)" becomes "x NOT IN (SELECT y FROM t)"; the
        // quantifier and the '>' are cleared rather than erased, so token indices stay valid
        // during the loop.
        tokens[quantifier].text.clear();
        tokens[i].text = equals ? "IN" : "NOT IN";
        if (notEquals) tokens[i + 1].text.clear();
    }
}

// N'text' (national character literal) -> 'text'.
void rewriteNationalLiterals(std::vector<Token>& tokens) {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        // Matches only when the string token directly follows the N word token; a space or comment
        // between them leaves the text as it is.
        if ((tokens[i].isWord("n")) && tokens[i + 1].kind == TokenKind::String) tokens[i].text.clear();
    }
}

// SQL Server names a result column as the query spells it ("t_header.headerID" gives
// "headerID"); SQLite gives the table's spelling. The clients read the columns by the
// query's spelling, so plain column references of the select list get that as alias.
void keepSpelledColumnNames(std::vector<Token>& tokens) {
    std::size_t i = nextSignificant(tokens, 0);
    if (i >= tokens.size() || !tokens[i].isWord("select")) return;
    i = nextSignificant(tokens, i + 1);
    // A plain step is enough here, because the loop below skips non-significant tokens.
    if (i < tokens.size() && (tokens[i].isWord("distinct") || tokens[i].isWord("all"))) ++i;

    std::vector<std::size_t> item;  // significant tokens of the current select-list item
    std::vector<std::pair<std::size_t, std::string>> aliases;
    auto finishItem = [&] {
        // Only a bare word or word.word gets an alias: "SELECT t_header.headerID, x FROM t" gains
        // AS "headerID" and AS "x", while "a AS b", "*" and expressions are left as written.
        const bool single = item.size() == 1;
        const bool qualified = item.size() == 3 && tokens[item[1]].isPunct('.') &&
                               tokens[item[0]].kind == TokenKind::Word;
        if ((single || qualified) && tokens[item.back()].kind == TokenKind::Word) {
            aliases.emplace_back(item.back(), tokens[item.back()].text);
        }
        item.clear();
    };
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (!token.isSignificant()) continue;
        // Parenthesis depth keeps commas and FROM inside subqueries and function calls from ending
        // an item or the list.
        if (token.isPunct('(')) ++depth;
        if (token.isPunct(')')) --depth;
        if (depth == 0 && (token.isWord("from") || token.isPunct(';'))) break;
        if (depth == 0 && token.isPunct(',')) {
            finishItem();
            continue;
        }
        item.push_back(i);
    }
    finishItem();
    // Inserting from the last alias backwards keeps the recorded indices of earlier items valid.
    for (auto it = aliases.rbegin(); it != aliases.rend(); ++it) {
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(it->first + 1),
                      Token{TokenKind::Word, " AS \"" + it->second + "\""});
    }
}

bool isTransactionWord(const Token* token) {
    // A missing token counts, so bare BEGIN, COMMIT, END and ROLLBACK match too.
    return !token || token->isWord("tran") || token->isWord("transaction") || token->isWord("work");
}

AdaptedStatement refused(const std::string& what) {
    return {StatementKind::Refused, {}, "SQL文を拒否しました。" + what + " はこのサーバーでは使用できません。"};
}

// The statements of one text as tokens, split at semicolons; empty ones dropped.
std::vector<std::vector<Token>> splitTokens(std::string_view text) {
    // Semicolons themselves are dropped; a piece holding only whitespace or comments is skipped,
    // and text after the last semicolon is kept.
    std::vector<std::vector<Token>> statements;
    std::vector<Token> current;
    bool significant = false;
    for (auto& token : tokenize(text)) {
        if (token.isPunct(';')) {
            if (significant) statements.push_back(std::move(current));
            current.clear();
            significant = false;
            continue;
        }
        significant = significant || token.isSignificant();
        current.push_back(std::move(token));
    }
    if (significant) statements.push_back(std::move(current));
    return statements;
}

std::string translateTokens(std::vector<Token> tokens) {
    // TOP is removed before the aliases are added, so "SELECT TOP 5 a" is seen as the single item
    // "a" and gets its alias.
    rewriteNationalLiterals(tokens);
    rewriteTop(tokens);
    rewriteDeleteWithoutFrom(tokens);
    rewriteQuantifiedComparisons(tokens);
    keepSpelledColumnNames(tokens);
    return joinTokens(tokens);
}

AdaptedStatement adaptTokens(std::vector<Token> tokens) {
    const std::size_t first = nextSignificant(tokens, 0);
    // splitTokens already drops empty pieces, so only adaptStatement on blank text reaches this
    // refusal.
    if (first >= tokens.size()) return refused("空の文");
    const Token& verb = tokens[first];
    const Token* second = significantAt(tokens, nextSignificant(tokens, first + 1));

    // When second is null, isTransactionWord returns true first, so second is never dereferenced
    // while null.
    if (verb.isWord("begin") && (isTransactionWord(second) || second->isWord("deferred") ||
                                 second->isWord("immediate") || second->isWord("exclusive"))) {
        return {StatementKind::Begin, {}, {}};
    }
    if ((verb.isWord("commit") || verb.isWord("end")) && isTransactionWord(second)) {
        return {StatementKind::Commit, {}, {}};
    }
    if (verb.isWord("rollback") && isTransactionWord(second)) return {StatementKind::Rollback, {}, {}};

    for (const char* outside : {"attach", "detach", "pragma", "vacuum"}) {
        if (verb.isWord(outside)) return refused(verb.text);
    }
    // Control verbs that reach here are forms the markers above did not accept, such as "ROLLBACK
    // TO x" or "SAVEPOINT x".
    for (const char* control : {"rollback", "savepoint", "release", "save", "commit", "begin", "end"}) {
        if (verb.isWord(control)) return refused(verb.text + "（トランザクションはサーバーが管理します）");
    }
    for (const char* schema : {"create", "drop", "alter", "reindex", "analyze"}) {
        if (verb.isWord(schema)) return refused(verb.text + "（テーブル定義の変更）");
    }
    // Any other verb, for example WITH, INSERT or UPDATE, counts as a Write and so makes
    // BatchRunner take a writing transaction.
    const bool reads = verb.isWord("select") || verb.isWord("values");
    return {reads ? StatementKind::Read : StatementKind::Write, translateTokens(std::move(tokens)), {}};
}

}  // namespace

// Joins each statement's tokens back into text without rewriting; BatchRunner uses it to find text
// left over after prepare.
std::vector<std::string> splitStatements(std::string_view text) {
    std::vector<std::string> statements;
    for (const auto& tokens : splitTokens(text)) statements.push_back(joinTokens(tokens));
    return statements;
}

std::string translateDialect(std::string_view statement) { return translateTokens(tokenize(statement)); }

AdaptedStatement adaptStatement(std::string_view statement) { return adaptTokens(tokenize(statement)); }

// Each piece is classified separately, so one text can mix markers, reads, writes and refusals.
std::vector<AdaptedStatement> adaptStatements(std::string_view text) {
    std::vector<AdaptedStatement> statements;
    for (auto& tokens : splitTokens(text)) statements.push_back(adaptTokens(std::move(tokens)));
    return statements;
}

}  // namespace tarnwickd::sql
