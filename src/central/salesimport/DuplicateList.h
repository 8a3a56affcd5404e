// The documents of a shop file whose numbers the central's agenda already
// holds (`mtDuplDokl`): one row per number and table where it was found.
// Every step of the import leaves these documents out.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "common/table/MemTable.h"

namespace velorin::central {

// `Doklad` string 10, `TypDB` string 1: "P" found among the stock documents
// (`SKSEZDOK`), "X" among the cash documents (`SZOBDOKL`).
const TableLayout& DuplicateListLayout();

class DuplicateList {
  public:
    DuplicateList();

    void clear();
    void add(const std::string& doklad, const std::string& typDB);
    // Whether the number was listed, compared without regard to letter case.
    bool contains(std::string_view doklad) const;
    bool empty() const { return mtDuplDokl_.isEmpty(); }

    const MemTable& mtDuplDokl() const { return mtDuplDokl_; }

  private:
    MemTable mtDuplDokl_;
    std::unordered_set<std::string> folded_;
};

}  // namespace velorin::central
