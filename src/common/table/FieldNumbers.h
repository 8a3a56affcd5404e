// Field numbers found once a name, for code that reads or writes the same
// fields of many records: the code names each field where it uses it, and
// the table is asked for the field's number only the first time (the numbers
// are kept per table and name, for as long as this object lives). Works with any table
// whose lookup is given (MemTable::fieldIndex, the engine's FieldIndex); a
// lookup that throws for an unknown name throws here as well. Header only: the
// stand-in's import run uses it too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace velorin {

template <typename Table, typename Number>
class FieldNumbers {
  public:
    using Find = Number (*)(Table& table, const char* name);

    explicit FieldNumbers(Find find) : find_(find) {}

    Number operator()(Table& table, const char* name) {
        // Most names are string literals: the address finds the entry, the
        // text confirms it (a name buffer may hold another text later).
        Entry& entry = numbers_[Key{&table, name}];
        if (!entry.found || entry.name != name) {
            entry.number = find_(table, name);
            entry.name = name;
            entry.found = true;
        }
        return entry.number;
    }

  private:
    struct Key {
        const Table* table;
        const char* name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<const void*>()(key.table) ^
                   (std::hash<const void*>()(key.name) * 0x9E3779B97F4A7C15u);
        }
    };
    struct Entry {
        std::string name;
        Number number{};
        bool found = false;
    };
    Find find_;
    std::unordered_map<Key, Entry, KeyHash> numbers_;
};

}  // namespace velorin
