// Stock quantities are Money currency values: four decimal places. Every
// quantity the import computes (a difference, a draw from a delivery, what is
// left of an issue, a delivery's stock) is kept to them, so that sums and
// differences of doubles leave no tails such as 2.8e-14 in Money's tables.
#pragma once

#include <cmath>

namespace velorin::shop {

// `value` rounded to four decimal places (half away from zero); never -0.
inline double RoundedQuantity(double value) {
    const double rounded = std::round(value * 10000.0) / 10000.0;
    return rounded == 0 ? 0.0 : rounded;
}

}  // namespace velorin::shop
