// Which documents a sales export takes: with a date range those issued in it
// (both days included) whatever their marks, otherwise those without an
// export mark in `XMLENTEX`.
#pragma once

#include <string>

#include "accounting/TBFTable.h"

namespace velorin::shop {

// `Entita` of the export marks.
inline constexpr const char* kReceiptEntity = "#P";
inline constexpr const char* kCashDocumentEntity = "#X";
// The index the marks are sought and written on.
inline constexpr const char* kExportMarkIndex = "Entita+IDEntita+RokEntita+ExpCislo+ExpNo";

class SalesSelection {
  public:
    // Marks are looked up on `marks` (`XMLENTEX` with kExportMarkIndex
    // active) unless `byDate`; `from` and `to` are the programs' date numbers.
    SalesSelection(bool byDate, double from, double to, money::TBFTable& marks,
                   std::string yearCode);

    // `issued` is the document's Money date as the engine holds it.
    bool takes(const char* entity, int number, const money::Variant& issued);

  private:
    bool byDate_;
    double from_;
    double to_;
    money::TBFTable& marks_;
    std::string yearCode_;
};

}  // namespace velorin::shop
