// Field numbers found once a name, for code that reads or writes the same
// fields of many records: the code names each field where it uses it, and
// the table is asked for the field's number only the first time. The names
// are mostly string literals, so a name is found by its address and confirmed
// by its text (a composed name may reuse an address). Works with any table
// whose lookup is given (MemTable::fieldIndex, the engine's FieldIndex); a
// lookup that throws for an unknown name throws here as well. Header only: the
// stand-in's import run uses it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velorin {

template <typename Table, typename Number>
class FieldNumbers {
  public:
    using Find = Number (*)(Table& table, const char* name);

    explicit FieldNumbers(Find find) : find_(find) {}

    Number operator()(Table& table, const char* name) {
        const auto key = reinterpret_cast<std::uintptr_t>(&table) ^
                         (reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15u);
        Entry& entry = entries_[(key >> 7) % entries_.size()];
        if (entry.table != &table || entry.address != name || entry.name != name) {
            const Number number = find_(table, name);
            entry = {&table, name, name, number};
        }
        return entry.number;
    }

  private:
    struct Entry {
        Table* table = nullptr;
        const char* address = nullptr;
        std::string name;
        Number number{};
    };
    Find find_;
    std::array<Entry, 509> entries_;
};

}  // namespace velorin
