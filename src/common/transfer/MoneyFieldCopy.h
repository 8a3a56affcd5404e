// Filling a transfer table's current row from the current record of a Money
// table, field by field: texts as they are (the transfer table cuts them to
// its sizes), numbers and booleans converted, dates from the platform's day
// numbers to the programs' date numbers. Both bridges' exports use it, and
// the imports the way back (ToMoneyValue).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounting/TBFTable.h"
#include "common/table/MemTable.h"

namespace velorin::transfer {

// A Money value as a transfer field of `type`.
FieldValue FromMoneyValue(const money::Variant& value, FieldType type);

// A transfer field of `type` as the Money value it is written as: texts,
// whole numbers, booleans and amounts as they are, dates as the platform's
// day numbers (null as the empty date).
money::Variant ToMoneyValue(const FieldValue& value, FieldType type);

// One transfer field filled from one Money field.
struct FieldCopy {
    std::size_t target;
    std::string source;
    FieldType type;
};
using FieldCopies = std::vector<FieldCopy>;

// Transfer field -> Money field, by name. A transfer field missing from
// `table` throws TableError.
FieldCopies MapFields(const MemTable& table,
                      const std::vector<std::pair<std::string, std::string>>& pairs);

// Every transfer field from the Money field of the same name, except `skip`.
FieldCopies SameNamedFields(const MemTable& table, std::string_view skip = {});

// Sets the fields of `to`'s record being edited from `from`'s current record.
// A Money field that does not exist throws the engine's error.
void CopyFields(money::TBFTable& from, MemTable& to, const FieldCopies& copies);

}  // namespace velorin::transfer
