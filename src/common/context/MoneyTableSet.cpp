/*
 * Makes one table object per slot at construction and reuses it for each later open and close; the
 * marks tell closeAll() which ones to close.
 */
#include "common/context/MoneyTableSet.h"

namespace velorin {

MoneyTableSet::MoneyTableSet(std::size_t count) : MoneyTableSet(count, money::CreateTBFTable) {}

MoneyTableSet::MoneyTableSet(std::size_t count, const TableFactory& factory) : slots_(count) {
    for (Slot& slot : slots_) {
        slot.table = factory();
    }
}

int MoneyTableSet::open(std::size_t index, const std::string& path) {
    Slot& slot = slots_.at(index);
    // The mark is set before Open and whatever its status, so closeAll() also closes a table whose
    // opening failed.
    slot.marked = true;
    return slot.table->Open(path);
}

void MoneyTableSet::close(std::size_t index) {
    Slot& slot = slots_.at(index);
    slot.table->Close();
    slot.marked = false;
}

void MoneyTableSet::closeAll() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].marked) {
            close(i);
        }
    }
}

}  // namespace velorin
