/*
 * Maps a field name to its position by open addressing: the constructor fills slots_ with indexes
 * into names_, and find retraces the same probe sequence, so both must use the same hash, mask and
 * step.
 */
#include "money/FieldNameIndex.h"

#include <utility>

namespace money {

FieldNameIndex::FieldNameIndex(std::vector<std::string> names) : names_(std::move(names)) {
    // Five names need 10 slots and get 16; a power of two lets a bit mask replace the remainder.
    std::size_t capacity = 8;
    while (capacity < 2 * names_.size()) capacity *= 2;  // at most half full
    slots_.assign(capacity, -1);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // find already works on the partly filled table, which is how a repeated name is noticed.
        if (find(names_[i]) >= 0)
            continue;
        std::size_t slot = hash(names_[i]) & (capacity - 1);
        while (slots_[slot] >= 0) slot = (slot + 1) & (capacity - 1);
        slots_[slot] = static_cast<int>(i);
    }
}

int FieldNameIndex::find(std::string_view name) const {
    // A default-constructed index has no slots, and the mask below would wrap around.
    if (slots_.empty())
        return -1;
    const std::size_t mask = slots_.size() - 1;
    // The probe ends because at least half of the slots hold -1.
    for (std::size_t slot = hash(name) & mask;; slot = (slot + 1) & mask) {
        const int field = slots_[slot];
        if (field < 0 || names_[static_cast<std::size_t>(field)] == name)
            return field;
    }
}

// FNV-1a: names are short, so a byte loop beats a general-purpose hash.
std::uint64_t FieldNameIndex::hash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace money
