// Deterministic sample sales for a shop agenda: sales receipts with item
// lines for the agenda's stock items, partners from its address book and
// payments in several of its payment means (some receipts in a foreign
// currency where the year's document table has the currency fields), and
// cash deposits and withdrawals with their payments, in every accounting
// year. The same options give the same data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "money/installation/SampleData.h"

namespace money {

struct ShopSampleOptions {
    std::filesystem::path agendaDir;  // "…/AGENDA.<code>"
    int receipts = 200;               // per year
    int cashDocuments = 20;           // per year
    int lines = 3;                    // item lines per receipt
    std::uint32_t seed = 1;
    // The number series of the receipts and of the cash documents (the
    // year's two digits and a five-digit number follow): the shops of one
    // central number their documents in series of their own.
    std::string series = "PR";
    std::string cashSeries = "PP";
};

// Replaces the year's receipts (`SKSEZDOK`, `SKSEZPOL`), cash documents
// (`SZOBDOKL`) and payment lines (`SZOBPOL`) and the agenda's export marks
// (`XMLENTEX`). An agenda without stock items, address book or payment means
// first gets the central sample's (as if it had imported a central's file).
// Throws std::runtime_error (EngineError included) on failure.
SampleSummary generateShopSample(const ShopSampleOptions& options);

}  // namespace money
