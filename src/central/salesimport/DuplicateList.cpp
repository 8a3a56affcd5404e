/*
 * Keeps each listed number twice, as a table row with its `TypDB` and as a case-folded key in a
 * set, so lookups need no scan of the rows.
 */
#include "central/salesimport/DuplicateList.h"

#include "common/text/TextCase.h"

namespace velorin::central {

const TableLayout& DuplicateListLayout() {
    static const TableLayout layout = {stringField("Doklad", 10), stringField("TypDB", 1)};
    return layout;
}

DuplicateList::DuplicateList() : mtDuplDokl_(DuplicateListLayout(), "mtDuplDokl") {}

void DuplicateList::clear() {
    mtDuplDokl_.emptyTable();
    folded_.clear();
}

// A number added under both "P" and "X" gives two rows but one key.
void DuplicateList::add(const std::string& doklad, const std::string& typDB) {
    mtDuplDokl_.append();
    mtDuplDokl_.field("Doklad") = doklad;
    mtDuplDokl_.field("TypDB") = typDB;
    mtDuplDokl_.post();
    folded_.insert(foldCase(doklad));
}

bool DuplicateList::contains(std::string_view doklad) const {
    return folded_.count(foldCase(doklad)) != 0;
}

}  // namespace velorin::central
