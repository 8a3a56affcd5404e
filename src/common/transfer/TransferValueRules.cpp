/*
 * Checks loaded transfer tables against the number and date ranges their fields may hold and words
 * the first breach in Czech. CheckTransferValues takes the tables in order and hands each to
 * FindValueProblem, which gets a rule from ruleFor and limits from rangeOf once per column and
 * then goes through the records. A listed rule wins over the one that follows from the field's
 * type. Message text is put together only after a value has failed. The one thing kept between
 * calls is the constant rule map.
 */
#include "common/transfer/TransferValueRules.h"

#include <charconv>
#include <cmath>
#include <map>

#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"

namespace velorin::transfer {

namespace {

using K = ValueKind;

// The fields whose rule is not the one of their type. Every currency field
// not listed is an amount, every date field a date; every other whole
// number is taken as it comes. The shop's import refuses a central's record
// without its keys itself, before it writes anything, with the same words;
// the central's keys are required here.
const std::map<std::string, std::vector<FieldRule>>& listedRules() {
    // Built on the first call and shared afterwards. The file name is looked up exactly, case
    // included, so a name that differs from TransferTable::fileName leaves that table with the
    // rules by type. A third member of true makes a null value a breach; without it nulls pass.
    static const std::map<std::string, std::vector<FieldRule>> rules = {
        // central to shop
        {"ImpSkl.dat", {{"IDSkladu", K::Key}}},
        {"ImpZas.dat",
         {{"Cislo", K::Key},
          {"Sklad", K::Key},
          {"Skupina", K::Count},
          {"NakDPH", K::Percent},
          {"ProdDPH", K::Percent},
          {"Zasoba", K::Quantity},
          {"RozdilZas", K::Quantity},
          {"ZarDoba", K::Count},
          {"DesMist", K::Count},
          {"Hmotnost", K::Quantity},
          {"Objem", K::Quantity}}},
        {"ImpSady.dat",
         {{"CisKmK", K::Key},
          {"CisDruh", K::Count},
          {"Poradi", K::Count},
          {"CKmKKomp", K::Key},
          {"CSkKomp", K::Count},
          {"CDruhKomp", K::Count},
          {"PocMJ", K::Quantity}}},
        {"ImpPopl.dat",
         {{"CisKmK", K::Key},
          {"CisDruh", K::Count},
          {"Poradi", K::Count},
          {"CKmKKomp", K::Key},
          {"CSkKomp", K::Count},
          {"CDruhKomp", K::Count},
          {"PocMJ", K::Quantity}}},
        {"ImpSkup.dat",
         {{"Cislo", K::Key}, {"Sklad", K::Key}, {"MasterSkup", K::Count}, {"CisloSkup", K::Count}}},
        {"ImpPla2.dat", {{"Mnozstvi", K::Count}}},
        {"ImpPla3.dat", {{"Datum", K::Date}, {"Kurz", K::Rate}}},
        {"ImpASkup.dat", {{"Skupina", K::Count}}},
        {"ImpAdr.dat", {{"Skupina", K::Count}}},
        // shop to central
        {"ExpDokl.dat",
         {{"ID", K::Key, true},
          {"Cislo", K::Key, true},
          {"DCislo", K::Count},
          {"PocetJedn", K::Count},
          {"Kurs", K::Rate},
          {"SazbaDPH1", K::Percent},
          {"SazbaDPH2", K::Percent},
          {"SazbaDPH3", K::Percent},
          {"SazbaDPH4", K::Percent},
          {"SazbaDPH5", K::Percent},
          {"SazbaDPH6", K::Percent}}},
        {"ExpPol.dat",
         {{"IDDokl", K::Key, true},
          {"PocetMJ", K::Quantity},
          {"SazbaDPH", K::Percent},
          {"IDSkladu", K::Key, true},
          {"IDKarty", K::Key, true}}},
        {"ExpSkl.dat", {{"IDSkladu", K::Key, true}}},
        {"ExpAdr.dat", {{"Skupina", K::Count}}},
        {"ExpPla1.dat", {{"CDokladu", K::Key, true}, {"MnozstviMJ", K::Quantity}}},
        {"ExpPla2.dat", {{"Mnozstvi", K::Count}}},
        {"ExpPla3.dat", {{"Datum", K::Date}, {"Kurz", K::Rate}}},
    };
    return rules;
}

// The ranges as the messages show them.
const char* rangeText(ValueKind kind) {
    // Written by hand, not derived from rangeOf: a limit changed there has to be changed here too,
    // or the message will quote the old one.
    switch (kind) {
        case K::Amount:
            return "od -999 999 999 999,9999 do 999 999 999 999,9999";
        case K::Quantity:
            return "od -999 999 999,9999 do 999 999 999,9999";
        case K::Percent:
            return "od 0 do 100";
        case K::Rate:
            return "od 0 do 1 000 000";
        case K::Date:
            return "od 31.12.1899 do 31.12.9999";
        case K::Key:
            return "od 1 do 2 147 483 647";
        case K::Count:
            return "od 0 do 2 147 483 647";
        case K::Any:
            break;
    }
    return "";
}

// The shortest text that reads back, with a decimal comma.
std::string numberText(double value) {
    // NaN and the infinities get Czech words here, since to_chars would write "nan" and "inf".
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-nekonečno" : "nekonečno";
    }
    char buffer[64];
    // to_chars ignores the locale and writes a point, so 0.5 arrives as "0.5" and leaves as "0,5".
    // The shortest form of a double is well under 64 characters, so the error code is not looked
    // at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

// Whether `value` is within `range` (and a whole day where one is wanted):
// checked for every value, so nothing is built here. NaN fails both comparisons.
bool keeps(double value, const ValueRange& range, bool wholeDays) {
    // With wholeDays set, 45000.25 fails because its floor is 45000, while 45000 passes.
    return value >= range.min && value <= range.max && (!wholeDays || value == std::floor(value));
}

// Why `value` breaks the rule of `kind`.
std::string breach(double value, ValueKind kind) {
    const std::string shown = "hodnotu " + numberText(value);
    // NaN has to be caught before the date branch: both range comparisons there are false for it,
    // and it would be reported as a date that is not a whole day.
    if (std::isnan(value)) {
        return shown + ", která není číslo";
    }
    if (std::isinf(value)) {
        return shown + ", která není konečné číslo";
    }
    const ValueRange range = rangeOf(kind);
    if (kind == K::Date) {
        if (value < range.min || value > range.max) {
            return shown + ", která není datum v rozsahu, který Money uchovává (" +
                   rangeText(kind) + ")";
        }
        // The value is within the range here, so keeps can only have refused it for its time of
        // day.
        return shown + ", která není celý den";
    }
    return shown + " mimo rozsah, který Money v tomto poli uchová (" + rangeText(kind) + ")";
}

}  // namespace

ValueRange rangeOf(ValueKind kind) {
    switch (kind) {
        case K::Amount:
            return {-999'999'999'999.9999, 999'999'999'999.9999};
        case K::Quantity:
            return {-999'999'999.9999, 999'999'999.9999};
        case K::Percent:
            return {0, 100};
        case K::Rate:
            return {0, 1'000'000};
        // The result of fromDate is dereferenced without a test because 31.12.9999 is a fixed,
        // real calendar date.
        case K::Date:
            // Money's empty date (its day 0) up to the last moment of 9999.
            return {DateNumbers::fromMoneyDay(0.0),
                    *DateNumbers::fromDate(9999, 12, 31) + 0.999'999'99};
        case K::Key:
            return {1, 2'147'483'647};
        case K::Count:
            return {0, 2'147'483'647};
        case K::Any:
            break;
    }
    // Any gets the limits of a signed 32-bit number.
    return {-2'147'483'648.0, 2'147'483'647};
}

// The field name is matched without regard to case. In a rule made from the type, `field` is a
// view of the name in the layout, so `table` has to outlive the result.
std::optional<FieldRule> ruleFor(const TransferTable& table, std::string_view field) {
    const int index = [&] {
        for (std::size_t i = 0; i < table.layout.size(); ++i) {
            if (equalsAsciiNoCase(table.layout[i].name, field)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }();
    // A field outside the layout has no rule, even if the list above names it.
    if (index < 0) {
        return std::nullopt;
    }
    const FieldDef& def = table.layout[static_cast<std::size_t>(index)];
    // Listed rules come first: Kurz in ImpPla3.dat is held to 0 to 1 000 000 whatever its column
    // type, while an unlisted currency field falls through to Amount.
    if (const auto listed = listedRules().find(table.fileName); listed != listedRules().end()) {
        for (const FieldRule& rule : listed->second) {
            if (equalsAsciiNoCase(rule.field, def.name)) {
                return rule;
            }
        }
    }
    switch (def.type) {
        case FieldType::Currency:
        case FieldType::Float:
            return FieldRule{def.name, K::Amount};
        case FieldType::Date:
        case FieldType::DateTime:
            return FieldRule{def.name, K::Date};
        case FieldType::Integer:
        case FieldType::AutoInc:
            return FieldRule{def.name, K::Any};
        default:
            return std::nullopt;
    }
}

std::optional<ValueProblem> FindValueProblem(const MemTable& table,
                                             const TransferTable& declaration) {
    // One column to check, with all that the record loop needs worked out beforehand, so the name
    // comparisons in ruleFor run once per column and not once per value.
    struct Checked {
        std::size_t index;
        FieldRule rule;
        FieldType type;
        ValueRange range;
        bool wholeDays;
    };
    std::vector<Checked> checked;
    for (std::size_t i = 0; i < table.fieldCount(); ++i) {
        // The loaded table's own columns are walked, so the index fits its records; the
        // declaration is asked for rules by name.
        const FieldDef& def = table.fieldDef(i);
        const auto rule = ruleFor(declaration, def.name);
        // A whole number of any value fits Money's whole numbers.
        if (rule && (rule->kind != K::Any || rule->required)) {
            // Whole days are demanded of Date columns only; a DateTime column under the same rule
            // may carry a time of day.
            checked.push_back({i, *rule, def.type, rangeOf(rule->kind),
                               rule->kind == K::Date && def.type == FieldType::Date});
        }
    }
    if (checked.empty()) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (const Record& row : table.records()) {
        ++number;
        for (const Checked& c : checked) {
            // Nulls are settled before the value is read: a required field reports the record,
            // another one is skipped and never compared with the range.
            if (row.isNull(c.index)) {
                if (c.rule.required) {
                    const std::string& name = table.fieldDef(c.index).name;
                    return ValueProblem{declaration.fileName, number, name,
                                        "záznam bez hodnoty pole " + name};
                }
                continue;
            }
            // Both kinds of column end up as a double, so one comparison serves them all. The
            // whole-number limits, such as 2 147 483 647, are exact in a double.
            const double value = c.type == FieldType::Integer || c.type == FieldType::AutoInc
                                     ? static_cast<double>(row.asInteger(c.index))
                                     : row.asFloat(c.index);
            // A ProdDPH of 121 in the third record of ImpZas.dat is outside 0 to 100, so the
            // result names record 3 and its reason begins "v poli ProdDPH hodnotu 121 mimo
            // rozsah".
            if (!keeps(value, c.range, c.wholeDays)) {
                const std::string& name = table.fieldDef(c.index).name;
                return ValueProblem{declaration.fileName, number, name,
                                    "v poli " + name + " " + breach(value, c.rule.kind)};
            }
        }
    }
    return std::nullopt;
}

// The reason follows the row number directly, so reasons start in lower case and have no full
// stop; the stop and the closing sentence are added here.
std::string ValueProblemText(const ValueProblem& problem) {
    return "Přenosový soubor obsahuje v tabulce " + problem.fileName + " na řádku " +
           std::to_string(problem.record) + " " + problem.reason + ". Import nelze provést.";
}

// Stops at the first table with a problem, so the order of the pairs decides which one is
// reported. Both pointers of a pair must be non-null; an empty list counts as done.
OutcomeText CheckTransferValues(
    const std::vector<std::pair<const MemTable*, const TransferTable*>>& tables) {
    for (const auto& [table, declaration] : tables) {
        if (const auto problem = FindValueProblem(*table, *declaration)) {
            return OutcomeText::failure(ValueProblemText(*problem));
        }
    }
    return OutcomeText::done();
}

}  // namespace velorin::transfer
