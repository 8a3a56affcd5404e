// Field numbers found once a name, for code that reads or writes the same
// fields of many records: the code names each field where it uses it, and
// the table is asked for the field's number only the first time (the numbers
// are kept per table and name, for as long as this object lives). Works with any table
// whose lookup is given (MemTable::fieldIndex, the engine's FieldIndex); a
// lookup that throws for an unknown name throws here as well. Header only: the
// stand-in's import run uses it too.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace velorin {

template <typename Table, typename Number>
class FieldNumbers {
  public:
    using Find = Number (*)(Table& table, const char* name);

    explicit FieldNumbers(Find find) : find_(find) {}

    Number operator()(Table& table, const char* name) {
        auto key = std::make_pair(&table, std::string(name));
        const auto found = numbers_.find(key);
        if (found != numbers_.end()) {
            return found->second;
        }
        const Number number = find_(table, name);
        numbers_.emplace(std::move(key), number);
        return number;
    }

  private:
    Find find_;
    std::map<std::pair<const Table*, std::string>, Number> numbers_;
};

}  // namespace velorin
