// Card types as a table of flag combinations; the first matching row wins.
#include "central/export/StockCardType.h"

#include <array>

namespace velorin::central {

namespace {

struct TypeRow {
    int type;
    StockCardFlags flags;
};

// clang-format off
constexpr std::array<TypeRow, 7> kTypes = {{
    //       Sada   EvZas  ZaCenSad EvDruhy EvVyrCis
    {1, {false, true,  false, false, false}},
    {2, {false, false, false, false, false}},
    {3, {true,  false, false, false, false}},
    {4, {true,  false, true,  false, false}},
    {5, {true,  true,  true,  false, false}},
    {6, {false, true,  false, false, true}},
    {7, {true,  true,  true,  false, true}},
}};
// clang-format on

bool sameFlags(const StockCardFlags& a, const StockCardFlags& b) {
    return a.Sada == b.Sada && a.EvZas == b.EvZas && a.ZaCenSad == b.ZaCenSad &&
           a.EvDruhy == b.EvDruhy && a.EvVyrCis == b.EvVyrCis;
}

}  // namespace

int StockCardType(const StockCardFlags& flags) {
    for (const auto& row : kTypes)
        if (sameFlags(row.flags, flags))
            return row.type;
    return -1;
}

}  // namespace velorin::central
