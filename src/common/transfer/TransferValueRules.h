// What Money can hold in the number and date fields of the transfer tables,
// as one table of rules beside the layouts, and the one check that both
// bridges (and vlrinspect) run over a loaded file before anything is written:
// numbers finite and within their Money field's range, dates real days Money
// keeps, record numbers that Money keys by positive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/table/MemTable.h"
#include "common/transfer/TransferTables.h"
#include "common/ui/Outcome.h"

namespace velorin::transfer {

enum class ValueKind {
    Amount,    // money: totals, prices, discounts, VAT bases, limits
    Quantity,  // stock quantities, units of a line, weights, volumes
    Percent,   // VAT rates
    Rate,      // exchange rates
    Date,      // date and date-time fields
    Key,       // numbers of records Money keys by: 1 and above
    Count,     // group numbers, order, decimal places, counts: 0 and above
    Any,       // whole numbers Money takes as they come (flags, masks, types)
};

// The closed range of a kind; dates as the programs' date numbers.
struct ValueRange {
    double min;
    double max;
};
ValueRange rangeOf(ValueKind kind);

struct FieldRule {
    std::string_view field;
    ValueKind kind;
    bool required = false;  // a record without a value here cannot be imported
};

// The rule of one field of a transfer table: the listed one, else by type
// (currency an amount, date and date-time a date, other whole numbers any).
// Text and boolean fields have none (their sizes are the table file's).
std::optional<FieldRule> ruleFor(const TransferTable& table, std::string_view field);

struct ValueProblem {
    std::string fileName;    // "ImpZas.dat"
    std::size_t record = 0;  // 1-based, in the file's order
    std::string field;
    std::string reason;  // Czech, "hodnotu inf, která není konečné číslo"
};

// The first value of `table` that breaks its rule, record by record.
std::optional<ValueProblem> FindValueProblem(const MemTable& table,
                                             const TransferTable& declaration);

// "Přenosový soubor obsahuje v tabulce ImpZas.dat na řádku 3 v poli Zasoba
// hodnotu inf, která není konečné číslo. Import nelze provést."
std::string ValueProblemText(const ValueProblem& problem);

// Every table in the given order; Failed with the Czech text of the first
// value that breaks its rule.
OutcomeText CheckTransferValues(
    const std::vector<std::pair<const MemTable*, const TransferTable*>>& tables);

}  // namespace velorin::transfer
