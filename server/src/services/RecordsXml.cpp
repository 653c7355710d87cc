/*
 * Builds an answer's record XML as rows arrive. `columns` turns each column name once into a ready
 * ` name="` prefix through `attributeNameOf`. That function keeps ASCII letters, digits, '_', '-'
 * and '.', and keeps non-ASCII characters that are XML name characters and survive a CP932 round
 * trip; anything else becomes '_'. `addRow` appends one `<record .../>` per row and throws
 * `AnswerTooLarge` when the row or byte limit is crossed. `mark`/`truncate` roll the text and
 * count back together, and `clear` also releases the buffer.
 */
#include "services/RecordsXml.h"

#include <cctype>

#include "dav/GfxEncoding.h"
#include "dav/GfxXmlEscape.h"

namespace tarnwickd::services {

namespace {

// Keeps the lead byte's payload bits by sequence length (5, 4 or 3), then shifts in 6 bits per
// continuation byte: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. It needs a complete sequence of at
// least two bytes.
char32_t decodeUtf8(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t cp = sequence.size() == 2 ? (lead & 0x1F) : sequence.size() == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t i = 1; i < sequence.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return cp;
}

// The characters above U+007F that XML 1.0 allows in names.
bool isNameCharacter(char32_t cp) {
    // Reached only for multi-byte characters; ASCII name characters are decided in
    // attributeNameOf.
    return (cp >= 0xC0 && cp <= 0x2FF && cp != 0xD7 && cp != 0xF7) || cp == 0xB7 || (cp >= 0x300 && cp <= 0x37D) ||
           (cp >= 0x37F && cp <= 0x1FFF) || cp == 0x200C || cp == 0x200D || cp == 0x203F || cp == 0x2040 ||
           (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
           (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

bool fitsShiftJis(std::string_view character) {
    // A character CP932 cannot hold comes back as '?', and one that maps back to a different code
    // point also fails the comparison.
    return dav::cp932ToUtf8(dav::utf8ToCp932(character, dav::Unmappable::QuestionMark)) == character;
}

}  // namespace

std::string attributeNameOf(const std::string& column) {
    std::string name;
    std::string_view rest = column;
    while (!rest.empty()) {
        const auto byte = static_cast<unsigned char>(rest.front());
        if (byte < 0x80) {
            const bool allowed = std::isalnum(byte) || byte == '_' || byte == '-' || byte == '.';
            name += allowed ? static_cast<char>(byte) : '_';
            rest.remove_prefix(1);
            continue;
        }
        // A length of 0 means no usable character starts here: that single byte is consumed alone
        // and becomes '_', so the loop always advances.
        const std::size_t length = dav::xmlCharacterLength(rest);
        const std::string_view character = rest.substr(0, length == 0 ? 1 : length);
        const bool allowed = length > 0 && isNameCharacter(decodeUtf8(character)) && fitsShiftJis(character);
        name += allowed ? std::string(character) : std::string("_");
        rest.remove_prefix(character.size());
    }
    // An empty column name still yields a usable attribute name.
    if (name.empty()) return "_";
    const auto first = static_cast<unsigned char>(name.front());
    // Only an ASCII first byte is checked: "1st" becomes "_1st", and "count(*)" becomes
    // "count___", which needs no prefix.
    if (first < 0x80 && !std::isalpha(first) && first != '_') name.insert(name.begin(), '_');
    return name;
}

void RecordsXml::columns(const std::vector<std::string>& names) {
    // Prefixes belong to the current statement's columns, so a new column list replaces the old
    // one entirely.
    m_prefixes.clear();
    for (const auto& column : names) m_prefixes.push_back(" " + attributeNameOf(column) + "=\"");
}

void RecordsXml::addRow(const sql::RowCells& cells) {
    // Checked before anything is written: with maxRows 200000, the 200001st row throws and leaves
    // the text unchanged.
    if (m_rows >= m_limits.maxRows) {
        throw sql::AnswerTooLarge("結果が " + std::to_string(m_limits.maxRows) +
                                  " 行を超えるため返せません。条件を絞ってください。");
    }
    m_text += "<record";
    for (std::size_t c = 0; c < m_prefixes.size(); ++c) {
        const auto value = cells.cell(c);
        // A missing cell value (NULL) writes no attribute at all.
        if (!value) continue;
        m_text += m_prefixes[c];
        dav::appendEscapedAttribute(*value, m_text);
        m_text += '"';
    }
    m_text += "/>";
    ++m_rows;
    // Checked after appending, so the record that crosses maxBytes is still in m_text when this
    // throws.
    if (m_text.size() > m_limits.maxBytes) {
        throw sql::AnswerTooLarge("結果が " + std::to_string(m_limits.maxBytes) +
                                  " バイトを超えるため返せません。条件を絞ってください。");
    }
}

void RecordsXml::truncate(Mark mark) {
    // Row count and text length go back together, so they stay consistent when the mark came from
    // this object's mark().
    m_rows = mark.rows;
    m_text.resize(mark.bytes);
}

void RecordsXml::clear() {
    m_rows = 0;
    // Swapping with an empty string frees the buffer's capacity, which clear() on the string would
    // keep; m_prefixes is left as it is.
    std::string().swap(m_text);
}

}  // namespace tarnwickd::services
