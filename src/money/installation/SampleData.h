// Deterministic sample data for a central agenda: what a stock export reads
// (stores, stock groups, stock cards of every card type, stock items with ten
// price levels, sets, fees, price levels, payment means with exchange rates,
// address groups and addresses) and the number series, centres, orders and
// activities of every accounting year. The same options give the same data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace money {

struct SampleOptions {
    std::filesystem::path agendaDir;  // "…/AGENDA.<code>"
    int stores = 3;
    int cards = 200;
    int addresses = 50;
    std::uint32_t seed = 1;
};

// Records written per table (year tables summed over the years).
using SampleSummary = std::map<std::string, long long>;

// Replaces the contents of the sampled tables of the agenda (and of its year
// folders) with generated records; a table keeps the field form it has.
// Throws std::runtime_error (EngineError included) on failure.
SampleSummary generateCentralSample(const SampleOptions& options);

}  // namespace money
