/*
 * Converts single values between Money variants and transfer fields, and copies a record by a
 * prepared list of target index, source name and type. MapFields or SameNamedFields resolves that
 * list against the transfer table, and CopyFields then applies it to a record without looking
 * target names up again.
 */
#include "common/transfer/MoneyFieldCopy.h"

#include "common/text/DateNumbers.h"

namespace velorin::transfer {

FieldValue FromMoneyValue(const money::Variant& value, FieldType type) {
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return FieldValue(value.toString());
        case FieldType::Integer:
        case FieldType::AutoInc:
            return FieldValue(value.toInt());
        case FieldType::Boolean:
            return FieldValue(value.toBool());
        case FieldType::Currency:
        case FieldType::Float:
            return FieldValue(value.toDouble());
        case FieldType::Date:
        case FieldType::DateTime:
            return FieldValue(DateNumbers::fromMoneyDay(value.toDayNumber()));
    }
    // Reached only by a type value outside the listed cases; the result is then a
    // default-constructed field.
    return {};
}

money::Variant ToMoneyValue(const FieldValue& value, FieldType type) {
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return money::Variant(value.asString());
        case FieldType::Integer:
        case FieldType::AutoInc:
            return money::Variant(value.asInteger());
        case FieldType::Boolean:
            return money::Variant(value.asBoolean());
        case FieldType::Currency:
        case FieldType::Float:
            return money::Variant(value.asFloat());
        case FieldType::Date:
        case FieldType::DateTime:
            // Null is caught before asFloat, so an absent date becomes day 0 without passing
            // through the date conversion.
            if (value.isNull())
                return money::Variant(money::DayNumber{0});
            return money::Variant(DateNumbers::toMoneyDay(value.asFloat()));
    }
    return {};
}

FieldCopies MapFields(const MemTable& table,
                      const std::vector<std::pair<std::string, std::string>>& pairs) {
    FieldCopies copies;
    copies.reserve(pairs.size());
    for (const auto& [target, source] : pairs) {
        const std::size_t index = table.fieldIndex(target);
        copies.push_back({index, source, table.fieldDef(index).type});
    }
    return copies;
}

FieldCopies SameNamedFields(const MemTable& table, std::string_view skip) {
    FieldCopies copies;
    for (std::size_t i = 0; i < table.fieldCount(); ++i) {
        const FieldDef& def = table.fieldDef(i);
        // Skipping leaves a gap in the targets: without field 0 of three, the copies hold indexes
        // 1 and 2.
        if (def.name != skip)
            copies.push_back({i, def.name, def.type});
    }
    return copies;
}

// Targets are bare indexes, so `copies` must come from a table with `to`'s layout. An exception
// midway leaves the earlier fields already set.
void CopyFields(money::TBFTable& from, MemTable& to, const FieldCopies& copies) {
    for (const FieldCopy& copy : copies)
        to.field(copy.target) = FromMoneyValue(from.Value(copy.source), copy.type);
}

}  // namespace velorin::transfer
