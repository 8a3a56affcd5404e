/*
 * Decides document by document whether it goes into the export, either by its issue day or by a
 * lookup among the export marks.
 */
#include "shop/export/SalesSelection.h"

#include "common/text/DateNumbers.h"

namespace velorin::shop {

SalesSelection::SalesSelection(bool byDate, double from, double to, money::TBFTable& marks,
                               std::string yearCode)
    : byDate_(byDate),
      from_(DateNumbers::datePart(from)),
      to_(DateNumbers::datePart(to)),
      marks_(marks),
      yearCode_(std::move(yearCode)) {}

bool SalesSelection::takes(const char* entity, int number, const money::Variant& issued) {
    if (byDate_) {
        const money::DayNumber day = issued.toDayNumber();
        if (day.value == 0)
            return false;
        // The range ends were cut to whole days too, so an end of 45000.75 still takes documents
        // of day 45000.
        const double date = DateNumbers::datePart(DateNumbers::fromMoneyDay(day));
        return from_ <= date && date <= to_;
    }
    // The year code is part of the key, so a mark from another year does not count.
    return marks_.SeekKeys({money::Variant(entity), money::Variant(std::to_string(number)),
                            money::Variant(yearCode_)}) != money::kStatusFound;
}

}  // namespace velorin::shop
