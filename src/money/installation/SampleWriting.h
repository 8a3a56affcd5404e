// What the sample-data generators of money-admin share: a small random
// source over std::mt19937 (whose sequence the standard fixes, so the same
// seed gives the same data everywhere), dates, padded numbers, and a writer
// that recreates a table empty and appends records to it in one transaction.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "accounting/Guid.h"
#include "accounting/TBFTable.h"
#include "accounting/TableBatch.h"

namespace money::sample {

class Random {
  public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // Whole number in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }
    // Amount with two decimals in [low, high).
    double amount(double low, double high) {
        const int cents = between(0, static_cast<int>((high - low) * 100) - 1);
        return low + cents / 100.0;
    }
    Guid guid() {
        Guid g;
        for (auto& b : g.bytes) b = static_cast<std::uint8_t>(engine_());
        g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0F) | 0x40);
        g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);
        return g;
    }

  private:
    std::mt19937 engine_;
};

DayNumber dayOf(int year, int month, int day);
DayNumber plusDays(DayNumber day, int days);
// The number with leading zeros up to `width` digits.
std::string padded(long long number, int width);

// The agenda's year folders ("ROK.<code>", any letter case), sorted.
std::vector<std::filesystem::path> yearFolders(const std::filesystem::path& agendaDir);

// Recreates one table empty (keeping the field form an existing file has)
// and appends records to it.
class TableWriter {
  public:
    TableWriter(const std::filesystem::path& folder, const std::string& name);
    ~TableWriter();

    bool has(const std::string& field) const { return fields_.count(field) > 0; }
    void append() { table_->Append(); }
    // Sets the field when the table's form has it.
    void set(const std::string& field, const Variant& value);
    void setGuid(const std::string& field, const Guid& guid) { table_->SetGuidField(field, guid); }
    void post();
    // Commits the records written so far; the number of records.
    long long finish();

  private:
    std::string path_;
    std::set<std::string> fields_;
    std::unique_ptr<TBFTable> table_;
    std::optional<Batch> batch_;  // after table_: it goes first, rolling back unless finished
    long long count_ = 0;
};

}  // namespace money::sample
