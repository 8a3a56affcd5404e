// The field numbers of a table by exact name. Programs name a field on every
// read and write of a value, so this lookup runs millions of times in an
// export or an import: one open-addressing array of field numbers, probed by
// a hash of the name and confirmed against the name itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace money {

class FieldNameIndex {
  public:
    FieldNameIndex() = default;
    // Later duplicates of a name are not found (the first field wins).
    explicit FieldNameIndex(std::vector<std::string> names);

    // The field's number, or -1 when no field has exactly this name.
    int find(std::string_view name) const;

  private:
    static std::uint64_t hash(std::string_view name);

    std::vector<std::string> names_;
    std::vector<int> slots_;  // field numbers, -1 for an empty slot; size a power of two
};

}  // namespace money
