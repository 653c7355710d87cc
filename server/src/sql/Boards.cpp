/*
 * Maps the board names used by the record services to schema table definitions through a fixed
 * name table, matched without regard to case. A name that is not a board is looked up directly as
 * a table name. The result is whatever db::findTable returns.
 */
#include "sql/Boards.h"

#include <strings.h>

#include <utility>

#include "db/Schema.h"

namespace tarnwickd::sql {

namespace {

constexpr std::pair<std::string_view, std::string_view> kBoards[] = {
    {"header", "t_header"},
    {"file", "t_file"},
    {"detail", "t_detail"},
    {"division", "t_division"},
    {"group", "t_group"},
    {"user", "t_user"},
    {"printer", "t_printer"},
    {"printtype", "t_printtype"},
    {"stamp", "t_stamp"},
    {"pattern", "t_pattern"},
    {"group_printer", "m_group_printer"},
    {"print_sizeOption_group", "m_print_sizeOption_group"},
    {"freesizeopt", "m_freesize_sizeOption"},
    {"printer_afterProc_group", "m_printer_afterProc_group"},
    {"printer_afterProc", "m_printer_afterProc"},
    {"printer_sizeInfo", "t_printer_sizeInfo"},
    {"print_sizeOption_matrix", "t_print_sizeOption_matrix"},
    {"printer_afterProc_matrix", "t_printer_afterProc_matrix"},
};

}  // namespace

const db::TableDefinition* tableOfBoard(std::string_view board) {
    for (const auto& [name, table] : kBoards) {
        // The length check keeps one name from matching a prefix of another, so "group" never
        // matches "group_printer".
        if (name.size() == board.size() && strncasecmp(name.data(), board.data(), name.size()) == 0) {
            return db::findTable(table);
        }
    }
    // Any other name goes to findTable as given, so a table's own name works and how case is
    // treated is up to findTable.
    return db::findTable(board);
}

}  // namespace tarnwickd::sql
