// The shop registry: every shop card of the agenda in the table `mtProdejny`,
// kept in "VlrProdC.tld" beside the layout marker "VlrPC#.tld", with the
// conversion of registries written by older versions.
//
// Several runs may hold the registry at once (a card edited beside an export,
// the command line beside the wizard). A run writes only what it changed:
// under the lock file "VlrProdC.lck" it reads the file again, applies its own
// changes card by card and field by field, and writes the result, which it
// then holds as its registry.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/table/MemTable.h"
#include "common/text/SeriesList.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

inline constexpr const char* kRegistryFileName = "VlrProdC.tld";
inline constexpr const char* kRegistryMarkerFileName = "VlrPC#.tld";
inline constexpr const char* kRegistryLockFileName = "VlrProdC.lck";
inline constexpr std::int32_t kRegistryLayoutVersion = 4;
inline constexpr const char* kNotYetDone = "<zatím nebyl proveden>";

// The 32 fields of a shop card, in file order.
const TableLayout& ShopRegistryLayout();
// The card's store filter `mtSkladyFiltr`: `Nazev` string 50, `Cislo` integer.
const TableLayout& StoreFilterLayout();
// The card's group filter `mtSkupinyFiltr`: `Nazev` string 50, `Cislo`, `CSkladu` integer.
const TableLayout& GroupFilterLayout();

class ShopRegistry {
  public:
    ShopRegistry(std::string agendaFolder, Reporter& reporter);
    void setAgendaFolder(std::string agendaFolder) { agendaFolder_ = std::move(agendaFolder); }

    // Empties the registry and loads the file when there is one, converting an
    // older layout. Failed when reported.
    Outcome Load();
    // Writes what changed since the registry was loaded or last saved (new
    // cards, deleted cards, changed fields) onto the file as it is now, and
    // the marker; the table then holds the file as written and the current
    // card stays current. Failed when reported (a new card whose ID another
    // run has taken meanwhile is refused).
    Outcome Save();
    // Changes one card as the file holds it now: `change` edits the card with
    // that ID (the table is in edit state and is posted afterwards), then it
    // is saved as Save does. For counters that must grow from the stored
    // value. Failed when reported (no such card, a failed save).
    Outcome UpdateCard(int id, const std::function<void(MemTable& cards)>& change);

    MemTable& mtProdejny() { return table_; }
    const MemTable& mtProdejny() const { return table_; }
    std::string registryFile() const;
    std::string markerFile() const;

    // The highest shop ID plus one (1 for an empty registry).
    int NextShopId() const;
    // Moves to the card with that ID; false when there is none.
    bool SelectShop(int id);

  private:
    Outcome Convert();
    // Save with `change` applied to the fresh table before it is written.
    Outcome writeChanges(const std::function<Outcome(MemTable& fresh)>& change);
    // Copies this run's changes (table_ against baseline_) into `fresh`;
    // Failed with the refusal's text.
    OutcomeText mergeChangesInto(MemTable& fresh) const;
    std::int32_t ReadMarker() const;
    void WriteMarker() const;

    std::string agendaFolder_;
    Reporter& reporter_;
    MemTable table_;
    // The cards as loaded or last saved: what table_ is compared with.
    MemTable baseline_;
};

// Whether a registry file without its marker has the layout of an older
// version: the current fields in part, missing only fields added later.
bool IsOlderRegistryLayout(const TableLayout& layout);

// A number-series code with the year placeholders "#YYYY#", "#YY#" and "#Y#"
// (any letter case) replaced from the year name; unchanged when the year name
// has three characters or fewer.
std::string ExpandYearPlaceholders(const std::string& code, const std::string& yearName);

// Whether any series of `list` is already used by another shop's card
// (`skipId`: the card being edited), letter case ignored. The registry
// position is kept.
bool SeriesCollide(MemTable& registry, const std::string& list, const std::string& yearName,
                   std::optional<int> skipId);

}  // namespace velorin::central
