// The card type of a stock card, derived from its flags; the shop uses it to
// decide how a stock item is kept. Types 6 and 7 (serial numbers) never travel.
#pragma once

namespace velorin::central {

struct StockCardFlags {
    bool Sada = false;
    bool EvZas = false;
    bool ZaCenSad = false;
    bool EvDruhy = false;
    bool EvVyrCis = false;
};

// 1 to 7 for the known combinations, -1 for any other.
int StockCardType(const StockCardFlags& flags);

// Types whose items are left out of an export.
inline bool IsCardTypeSkipped(int type) {
    return type == 6 || type == 7;
}
// Types whose items travel with a zero quantity (sets without own stock).
inline bool IsCardTypeWithoutStock(int type) {
    return type == 3 || type == 4;
}

}  // namespace velorin::central
