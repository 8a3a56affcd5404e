// The catalogue of the accounting system's tables that the product reads or
// writes: every table's name, the folder that holds it and its fields in
// table order, spelled exactly as the accounting system spells them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounting/TableSchema.h"

namespace money {

// Where a table file lives in an installation.
enum class TableFolder {
    DataRoot,  // the data root beside the agenda folders (user table)
    Agenda,    // "AGENDA.<code>"
    Year,      // "AGENDA.<code>/ROK.<code>"
};

const char* tableFolderName(TableFolder folder);

// Fields that exist only in some installations' form of a table.
enum class FieldForm {
    Always,
    GroupNumber,     // `SKSEZSKP` `CisloSkup`
    CurrencyFields,  // `SKSEZDOK` `MENA` and the foreign-currency fields with it
};

struct CatalogueField {
    FieldDef def;
    FieldForm form = FieldForm::Always;
};

struct CatalogueTable {
    std::string name;  // file name without ".DAT", e.g. "SKSEZZAS"
    TableFolder folder = TableFolder::Agenda;
    std::string description;  // what the table holds, in English
    std::vector<CatalogueField> fields;
};

// Which form to create for the tables that exist in two forms.
struct TableForms {
    bool groupNumber = true;     // `SKSEZSKP` with `CisloSkup`
    bool currencyFields = true;  // `SKSEZDOK` with `MENA`
};

// Every table of the catalogue, in a fixed order (data root, agenda, year).
const std::vector<CatalogueTable>& moneyTables();

// The table of that name (any letter case), or nullptr.
const CatalogueTable* findMoneyTable(std::string_view name);

// The fields of a catalogue table in the chosen form. Throws
// std::invalid_argument for a name that is not in the catalogue.
TableSchema moneyTableSchema(std::string_view name, const TableForms& forms = {});

// The configuration table that stands in for "Agenda.ini" / "Rok.ini" when
// they are kept as "Agenda.DAT" / "Rok.DAT": "Section1", "Variable",
// "TypeVar", "Value"; searched through the index "Section1+Variable".
TableSchema configTableSchema();
inline constexpr std::string_view kConfigTableIndex = "Section1+Variable";

}  // namespace money
