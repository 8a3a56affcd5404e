// The table catalogue as data. Sizes follow the transfer tables where a field
// travels in them; field order follows the order in which the programs write
// a record.
#include "money/catalogue/MoneyTables.h"

#include <algorithm>
#include <stdexcept>

#include "common/text/TextCase.h"

namespace money {

namespace {

using Fields = std::vector<CatalogueField>;

// Of these helpers, this one alone takes a size. The inner braces fill the field definition and
// the outer ones add the form: text("Mena", 4, cur) gives {{"Mena", Text, 4}, CurrencyFields}.
CatalogueField text(std::string name, int size, FieldForm form = FieldForm::Always) {
    return {{std::move(name), FieldType::Text, size}, form};
}
// Size 0 stands for "no length given" here and in the helpers below; CreateTableFile accepts it,
// as its range starts at 0.
CatalogueField memo(std::string name, FieldForm form = FieldForm::Always) {
    return {{std::move(name), FieldType::Memo, 0}, form};
}
CatalogueField integer(std::string name, FieldForm form = FieldForm::Always) {
    return {{std::move(name), FieldType::Integer, 0}, form};
}
CatalogueField number(std::string name, FieldForm form = FieldForm::Always) {
    return {{std::move(name), FieldType::Float, 0}, form};
}
// Takes no form, like date and guid, so the form is left to the default of CatalogueField. An
// optional field of these types would first need the parameter added.
CatalogueField boolean(std::string name) {
    return {{std::move(name), FieldType::Boolean, 0}};
}
CatalogueField date(std::string name) {
    return {{std::move(name), FieldType::Date, 0}};
}
CatalogueField guid(std::string name) {
    return {{std::move(name), FieldType::Guid, 0}};
}

// prefix + first..last (+ suffix), e.g. "Zkratka0".."Zkratka9" or "Cena01".."Cena91".
void family(Fields& out, const std::string& prefix, int first, int last, FieldType type,
            int size = 0, const std::string& suffix = {}, FieldForm form = FieldForm::Always) {
    // Both ends are included and the numbers are not padded. A `first` above `last` adds nothing.
    for (int n = first; n <= last; ++n)
        out.push_back({{prefix + std::to_string(n) + suffix, type, size}, form});
}

// Users of the installation; passwords in the scrambled form.
Fields userFields() {
    // The order of a list is the order of the columns: in a table created from this one, "Jmeno"
    // is c0 and "Password" is c1. Existing files carry their own field list, so a change here
    // reaches only schemas built afterwards.
    return {text("Jmeno", 50),     text("Password", 50),  text("SkRegExpor", 1),
            text("SkRegImpor", 1), boolean("UseAgRok"),   text("DefAgenda", 100),
            text("DefRok", 50),    text("KonfigName", 50)};
}

// Accents, blanks and dots are part of the names, which is harmless because they are stored as
// data and do not become column names. "Číslo" here and "Cislo" in stockCardFields are different
// names.
Fields storeFields() {
    return {integer("Číslo"),      text("Název", 50),    text("KodSkladu", 20),
            boolean("Minus"),      boolean("Neupoz"),    text("Výběr cen", 1),
            text("Výběr dod.", 1), text("Způsob", 1),    boolean("ProdCenyD"),
            text("Prepocet", 1),   boolean("TypSkladu"), boolean("ProdejCeni"),
            date("PlatnoOd"),      date("PlatnoDo"),     integer("Slave"),
            integer("SlaveMask"),  guid("GUID")};
}

// "CisloSkup" is optional: moneyTableSchema returns five fields without forms.groupNumber and six
// with it. Standing last, it does not shift the positions of the others.
Fields stockGroupFields() {
    return {integer("Číslo"),  integer("Sklad"),    integer("MasterSkup"),
            text("Název", 50), text("Zkratka", 10), integer("CisloSkup", FieldForm::GroupNumber)};
}

// The "Slev" and "Lim" fields are written out because they alternate; family() would put all of
// one name before all of the other. The limits start at 2, so "Slev1" has no "Lim1" beside it.
Fields priceLevelFields() {
    return {text("Zkrat", 10),    text("Nazev", 50), boolean("SDPH"),      text("Zaok", 1),
            memo("Pozn"),         text("Mena", 4),   boolean("Skup"),      text("Ceny", 255),
            text("SpusobZao", 1), text("VychA", 1),  text("VychB", 1),     text("SpusobZmA", 1),
            text("SpusobZmB", 1), number("Slev1"),   number("Lim2"),       number("Slev2"),
            number("Lim3"),       number("Slev3"),   number("Lim4"),       number("Slev4"),
            number("Lim5"),       number("Slev5"),   text("ZkratOld", 10), integer("SlaveMask"),
            integer("TypOp")};
}

// "Popis1" to "Popis3" alternate with their memos, so family() does not fit here either. Sizes
// belong to the table, not to the name: "Zkrat" has 20 characters here and 10 in the price levels.
Fields stockCardFields() {
    return {integer("Cislo"),      text("Popis", 50),    text("Zkrat", 20),   text("MJ", 10),
            text("UzivCode", 6),   text("Katalog", 20),  text("BarCode", 20), text("BCTyp", 2),
            text("TypZarDoby", 1), integer("ZarDoba"),   boolean("Sada"),     boolean("EvZas"),
            boolean("ZaCenSad"),   boolean("EvDruhy"),   boolean("EvVyrCis"), integer("DesMist"),
            number("SDPH Nákup"),  number("SDPH Prod."), text("Popis1", 50),  memo("Pozn1"),
            text("Popis2", 50),    memo("Pozn2"),        text("Popis3", 50),  memo("Pozn3"),
            number("Hmotnost"),    number("Objem"),      guid("GUID")};
}

// There are 17 single fields and six families of ten, 77 in all. The families follow one another,
// so the values of one price level lie ten positions apart: for level 3, "Zkratka3" is at position
// 20, "SDPH3" at 30 and so on up to "Cena31" at 70. Inserting a field before the families moves
// all of these.
Fields stockItemFields() {
    Fields fields = {integer("Cislo"),     integer("Sklad"),    integer("Skupina"),
                     text("Popis", 50),    text("Zkrat", 20),   text("MJ", 10),
                     text("UzivCode", 6),  text("Katalog", 20), text("BarCode", 20),
                     text("Druh zas.", 1), number("NakDPH"),    number("ProdDPH"),
                     number("Zásoba"),     memo("Pozn"),        boolean("ProcSlevNe"),
                     number("Posl.N.Cen"), date("DatPor")};
    // The ten price levels 0..9.
    family(fields, "Zkratka", 0, 9, FieldType::Text, 10);
    family(fields, "SDPH", 0, 9, FieldType::Boolean);
    family(fields, "Zaok", 0, 9, FieldType::Text, 1);
    family(fields, "Mena", 0, 9, FieldType::Text, 4);
    family(fields, "SpusobZao", 0, 9, FieldType::Text, 1);
    // The suffix comes after the level number, so "Cena31" is level 3 with the suffix 1, not a
    // price number 31. The 0 is the size, given just to reach the suffix parameter.
    family(fields, "Cena", 0, 9, FieldType::Float, 0, "1");
    return fields;
}

// Set components (`SKSEZSAD`) and fee components (`SKSZPOPL`).
Fields componentFields() {
    // Both tables get their own copy of this one list, so a field added here appears in both. A
    // field for just one of them needs a separate function.
    return {integer("CisKmK"),  integer("CisDruh"),   integer("Poradi"), integer("CKmKKomp"),
            integer("CSkKomp"), integer("CDruhKomp"), number("PocMJ")};
}

// "Zasoba" has no accent here, while stockItemFields has "Zásoba"; copying the name from one table
// to the other would miss the field.
Fields deliveryFields() {
    return {integer("CSkladu"), integer("CKmk"),      integer("CDodavky"), text("Cis.Dokl", 10),
            date("DatNakupu"),  number("PocetNakMJ"), number("Zasoba"),    boolean("Prazdna")};
}

Fields paymentMeansFields() {
    return {text("Kod", 4),      text("TypMJ", 1),     text("Popis", 20),
            integer("Mnozstvi"), text("Velicina", 3),  integer("Vystavitel"),
            text("VarSymb", 20), text("TypPlatid", 1), integer("Hotkey")};
}

// The catalogue describes fields but no keys: nothing in it keeps two rows with the same "Kod" and
// "Datum" apart.
Fields exchangeRateFields() {
    return {text("Kod", 4), date("Datum"), number("Kurz"), text("Typ", 1)};
}

Fields addressGroupFields() {
    return {integer("Skupina"), text("Zkratka", 10),  text("Nazev", 50),
            memo("Poznamka"),   integer("FlagSlave"), boolean("ReadOnly")};
}

// Three address blocks, without prefix, with "Obch" and with "Fakt", repeat name, street, town,
// postcode and country with the same sizes 50, 30, 40, 10 and 20; change them together. Their
// country codes are not in the blocks but at the end of the list, in another order and with the
// shorter prefixes "Ob" and "Fa".
Fields addressFields() {
    return {
        integer("Cislo"),      guid("GUID"),           integer("Skupina"),    text("Nazev", 50),
        text("Ulice", 30),     text("Misto", 40),      text("PSC", 10),       text("Stat", 20),
        text("ObchNazev", 50), text("ObchUlice", 30),  text("ObchMisto", 40), text("ObchPsc", 10),
        text("ObchStat", 20),  text("FaktNazev", 50),  text("FaktUlice", 30), text("FaktMisto", 40),
        text("FaktPsc", 10),   text("FaktStat", 20),   text("TelPred", 10),   text("TelCislo", 20),
        text("TelKlap", 5),    text("FaxPred", 10),    text("FaxCislo", 20),  text("FaxKlap", 5),
        text("MobilPred", 10), text("MobilCislo", 20), text("EMail", 50),     text("WWW", 50),
        text("Spojeni", 255),  text("ICO", 10),        text("DIC", 20),       boolean("PlatceDPH"),
        boolean("FyzOsoba"),   text("KodDanUr", 4),    text("Banka", 50),     text("Ucet", 34),
        text("KodBanky", 11),  text("Specsym", 10),    text("Cinnosti", 254), text("AdrKlice", 254),
        text("Ceny", 254),     text("Ceniky", 254),    number("Sleva"),       boolean("FlagSleva"),
        text("Zprava", 255),   memo("Poznamka"),       text("KodPartn", 20),  text("ObKodStatu", 2),
        text("KodStatu", 2),   text("FaKodStatu", 2)};
}

// XML import configurations.
Fields xmlImportConfigFields() {
    return {integer("Cislo"),       text("Typ", 1),        text("Zkratka", 10),
            text("Popis", 100),     boolean("CSW"),        text("Document", 255),
            text("Exec", 255),      text("PreExec", 255),  text("Schema", 255),
            text("Transform", 255), text("Preview", 255),  text("DataCfg", 255),
            text("RptSchema", 255), text("RptTrans", 255), text("CmdCfg", 255),
            boolean("GenRpt"),      text("Report", 255),   text("RptPrev", 255),
            text("RptShowRep", 1),  boolean("TrackMsg"),   boolean("AddNo"),
            boolean("AddDate"),     boolean("AddTime"),    boolean("UniqueName"),
            integer("Digits"),      integer("Scope"),      boolean("PO")};
}

// Export marks of documents.
Fields exportMarkFields() {
    // There is no separate field type for a time of day, so "ExpTime" is a Date field like
    // "ExpDate" and both become REAL columns.
    return {text("Entita", 2), text("IDEntita", 20), text("RokEntita", 10), integer("ExpCislo"),
            integer("ExpNo"),  date("ExpDate"),      date("ExpTime")};
}

// Tables the programs only test for records: a number and a text are enough
// to put a record into them.
Fields placeholderFields() {
    // Six entries of the catalogue share this list. A table whose other fields a program begins to
    // read needs a list of its own.
    return {integer("Cislo"), text("Popis", 50)};
}

// "Rada" has the same type and width as in freeNumberFields; keep the two equal so that a series
// name fits both tables.
Fields numberSeriesFields() {
    return {text("Rada", 10), text("Nazev", 50),    integer("Cislo"),
            boolean("Nuly"),  integer("PocetMist"), boolean("SJ")};
}

Fields freeNumberFields() {
    return {text("Rada", 10), boolean("Nenab"), integer("Cislo")};
}

// Centres, orders and activities.
Fields codeListFields() {
    // Three tables of the year folder share this list, so a change affects all of them.
    return {text("Zkrat", 10), text("Nazev", 50)};
}

// Yields 60 fields that are present in each form of the table, followed by 17 marked as currency
// fields. Because the optional ones come last, the first 60 keep their positions whether or not
// moneyTableSchema leaves the rest out.
Fields stockDocumentFields() {
    constexpr auto cur = FieldForm::CurrencyFields;
    // The blank at the end of "Datum " is part of the name; the document lines have "Datum"
    // without it.
    Fields fields = {
        integer("CDokladu"),   text("CisloDokla", 10), text("Typ", 1),        date("Datum "),
        date("DatSkPoh"),      date("DatPor"),         text("DRada", 5),      text("Nadpis", 50),
        text("PopisX", 50),    memo("Popis"),          text("ParSymbol", 20), number("Celkem"),
        number("Sleva"),       text("Vystavil", 50),   text("SpusobZdph", 1), text("SpusobZclk", 1),
        text("DSkamaPohy", 1), memo("TextPredPo"),     memo("TextZaPol"),     integer("CAdresy"),
        integer("KonecPrij"),  text("O_NazevOb", 50),  text("O_UliceOb", 30), text("O_MestoOb", 40),
        text("O_PscOb", 10),   text("O_StatOb", 20),   text("A_Nazev", 50),   text("A_Ulice", 30),
        text("A_Mesto", 40),   text("A_Psc", 10),      text("A_Stat", 20),    text("A_ICO", 10),
        text("A_DIC", 20),     text("A_Jmeno", 50),    text("K_Nazev", 50),   text("K_Ulice", 30),
        text("K_Mesto", 40),   text("K_Psc", 10),      text("K_Stat", 20),    text("K_Jmeno", 50),
        boolean("KPFromOdb"),  number("Zaklad0"),      number("Zaklad5"),     number("Zaklad22")};
    // Continues "Zaklad0", "Zaklad5" and "Zaklad22" with "Zaklad_3" to "Zaklad_6", which makes
    // seven fields. The "DPH" names have no counterpart to "Zaklad0", so there are six of them, as
    // there are of "SazbaDPH".
    family(fields, "Zaklad_", 3, 6, FieldType::Float);
    fields.push_back(number("DPH5"));
    fields.push_back(number("DPH22"));
    family(fields, "DPH_", 3, 6, FieldType::Float);
    family(fields, "SazbaDPH", 1, 6, FieldType::Float);
    // Foreign-currency receipts: only in installations whose table has `MENA`.
    fields.push_back(text("Mena", 4, cur));
    fields.push_back(integer("PocetJedn", cur));
    fields.push_back(number("Kurs", cur));
    fields.push_back(number("ValutKUhr", cur));
    // Seven and six fields again, matching the "Zaklad" and "DPH" names above. Size and suffix are
    // passed just to reach the last parameter: without `cur` these fields would count as Always
    // and appear in tables that have no "Mena".
    family(fields, "ValutyZak", 0, 6, FieldType::Float, 0, {}, cur);
    family(fields, "ValutyDPH", 1, 6, FieldType::Float, 0, {}, cur);
    return fields;
}

// "TypDokladu" and "CDokladu" occur with the same type and width in paymentLineFields; keep both
// lists in step.
Fields stockDocumentLineFields() {
    return {
        text("TypDokladu", 2), integer("CDokladu"),    text("TypPolozky", 1), integer("CisloPoloz"),
        integer("HeadCislo"),  integer("MasterCisl"),  integer("CSkladu"),    integer("CKmenKarty"),
        text("Nazev", 50),     text("MJ", 10),         number("PocetMJ"),     number("DPH"),
        number("MJNaSadu"),    date("Datum"),          text("CisDokl", 10),   integer("Poradi"),
        text("VyberDodav", 1), text("PorPorCeny", 1),  date("DatSkPoh"),      text("TypSkDok", 1),
        integer("SizeDecima"), text("PLU", 6),         number("Cena"),        integer("CenaTyp"),
        number("Sleva"),       text("CenovaHlad", 10), boolean("Vratka"),     text("Zkratka", 20),
        text("Katalog", 20),   text("BarCode", 20)};
}

// "CKmK" is spelled "CKmk" in deliveryFields, which is the same name once case is folded.
// "CKmenKarty" in the document lines is a different one.
Fields stockMovementFields() {
    return {integer("CSkladu"), integer("CKmK"),     integer("Poradi"),   integer("CPohybu"),
            text("SKama", 1),   integer("CDokladu"), integer("CPolozky"), integer("CDodavky"),
            text("Typ", 2),     number("PocetMJ"),   number("ZasPred"),   number("ZasPo")};
}

// The flag is "Vydej" here but "Vydaj" in paymentLineFields; the two are not interchangeable.
Fields cashDocumentFields() {
    return {integer("Cislo"),    text("Doklad", 10),   text("DRada", 5),       integer("DCislo"),
            boolean("Vydej"),    date("DatVyst"),      text("Popis", 50),      number("Celkem"),
            number("CelkemPen"), text("Vystavil", 50), text("KomuOdKoho", 50), text("DruhUDokl", 1),
            memo("Poznamka")};
}

Fields paymentLineFields() {
    return {text("TypDokladu", 2), integer("CDokladu"),   boolean("Vydaj"),
            text("KodMj", 4),      text("TypMj", 1),      number("Castka"),
            number("MnozstviMJ"),  text("DruhPriraz", 1), text("Prirazeni", 10)};
}

// Each entry holds the table name without ".DAT", its folder, a description and its fields in
// full, optional ones included. Names must be unique even when case is ignored, because
// findMoneyTable stops at the first match.
std::vector<CatalogueTable> buildCatalogue() {
    using F = TableFolder;
    return {
        {"PRISTUP", F::DataRoot, "users and their rights", userFields()},

        {"SKSEZSKL", F::Agenda, "stores", storeFields()},
        {"SKSEZSKP", F::Agenda, "stock groups", stockGroupFields()},
        {"SKSEZCEN", F::Agenda, "price levels", priceLevelFields()},
        {"SKKMKART", F::Agenda, "stock cards", stockCardFields()},
        {"SKSEZZAS", F::Agenda, "stock items (a stock card in one store)", stockItemFields()},
        {"SKSEZSAD", F::Agenda, "set components", componentFields()},
        {"SKSZPOPL", F::Agenda, "fee components", componentFields()},
        {"SKSEZDOD", F::Agenda, "deliveries with their remaining quantities", deliveryFields()},
        {"SZMJ", F::Agenda, "payment means", paymentMeansFields()},
        {"MENYOBD", F::Agenda, "exchange rates of payment means", exchangeRateFields()},
        {"ADSKUP", F::Agenda, "address groups", addressGroupFields()},
        {"ADRESARF", F::Agenda, "address book (firms)", addressFields()},
        {"XMLSEZEI", F::Agenda, "XML import configurations", xmlImportConfigFields()},
        {"XMLENTEX", F::Agenda, "export marks of documents", exportMarkFields()},
        {"ZAMEST", F::Agenda, "employees (tested for records only)", placeholderFields()},

        {"CISRADY", F::Year, "number series", numberSeriesFields()},
        {"VOLNECIS", F::Year, "free numbers of number series", freeNumberFields()},
        {"SZSTRED", F::Year, "centres", codeListFields()},
        {"ZAKAZKY", F::Year, "orders", codeListFields()},
        {"SZCINN", F::Year, "activities", codeListFields()},
        {"SKSEZDOK", F::Year, "stock documents (receipts, issues, sales receipts)",
         stockDocumentFields()},
        {"SKSEZPOL", F::Year, "stock document lines", stockDocumentLineFields()},
        {"SKSEZPOH", F::Year, "stock movements", stockMovementFields()},
        {"SZOBDOKL", F::Year, "cash documents of the operating cash registers",
         cashDocumentFields()},
        {"SZOBPOL", F::Year, "payment lines of documents", paymentLineFields()},
        {"UCDENIK", F::Year, "accounting journal (tested for records only)", placeholderFields()},
        {"UCPENDEN", F::Year, "cash journal (tested for records only)", placeholderFields()},
        {"OBSEZOBJ", F::Year, "orders, offers and enquiries (tested for records only)",
         placeholderFields()},
        {"VFAKTURY", F::Year, "issued invoices (tested for records only)", placeholderFields()},
        {"PFAKTURY", F::Year, "received invoices (tested for records only)", placeholderFields()},
    };
}

}  // namespace

const char* tableFolderName(TableFolder folder) {
    switch (folder) {
        case TableFolder::DataRoot:
            return "data root";
        case TableFolder::Agenda:
            return "agenda";
        case TableFolder::Year:
            return "year";
    }
    // Reached only by a value that has no case above; a new folder needs its own case.
    return "?";
}

// The catalogue is built on the first call, and the language makes that initialisation happen once
// even with several threads. It is const and lives until the program ends, so references and
// pointers into it stay valid.
const std::vector<CatalogueTable>& moneyTables() {
    static const std::vector<CatalogueTable> tables = buildCatalogue();
    return tables;
}

// Expects the bare table name: "skkmkart" finds the stock cards, "SKKMKART.DAT" finds nothing and
// gives null. The result points into the shared catalogue, so the caller must not free it.
const CatalogueTable* findMoneyTable(std::string_view name) {
    for (const auto& table : moneyTables()) {
        if (velorin::equalsAsciiNoCase(table.name, name))  // table names are ASCII
            return &table;
    }
    return nullptr;
}

// Copies the definitions of the fields that exist in the given form of the table and drops the
// form marks, which gives a list CreateTableFile can take. "SKSEZDOK" has 60 fields without
// forms.currencyFields and 77 with it. An unknown name throws instead of giving an empty schema.
TableSchema moneyTableSchema(std::string_view name, const TableForms& forms) {
    const CatalogueTable* table = findMoneyTable(name);
    if (table == nullptr)
        throw std::invalid_argument("unknown table " + std::string(name));
    TableSchema schema;
    for (const auto& field : table->fields) {
        // A skipped field leaves no gap, so the fields after it would move up. A field with a form
        // not tested here is included, which means that a new FieldForm value needs its own test
        // in this loop.
        if (field.form == FieldForm::GroupNumber && !forms.groupNumber)
            continue;
        if (field.form == FieldForm::CurrencyFields && !forms.currencyFields)
            continue;
        schema.push_back(field.def);
    }
    return schema;
}

// This table is not in the catalogue, so findMoneyTable does not know it and callers get its
// fields here. "Value" is a memo and thus has no length given, unlike the three texts before it.
TableSchema configTableSchema() {
    return {{"Section1", FieldType::Text, 100},
            {"Variable", FieldType::Text, 100},
            {"TypeVar", FieldType::Text, 10},
            {"Value", FieldType::Memo, 0}};
}

}  // namespace money
