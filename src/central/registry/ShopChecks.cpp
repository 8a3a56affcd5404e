/*
 * Compares what a shop card refers to with the accounting tables, and turns its stored filter
 * texts into tables with names. The filter loaders and the series check share the session's table
 * set: they close whatever is open there, use the first object for their own table and close it
 * again, so a caller cannot keep a table of that set open across these calls. Problems are
 * reported to the user here, and the caller only gets Done or Failed. The overloads that take a
 * record pick out its fields and pass them on to the versions that do the work.
 */
#include "central/registry/ShopChecks.h"

#include <charconv>

#include "central/ShopRegistry.h"
#include "central/registry/MoneyCodeLists.h"
#include "common/context/MoneyTableOpening.h"

namespace velorin::central {

namespace {

// The whole text must be one number that fits an int. "12" gives 12, while "", "12a", " 12" and a
// number too large for an int give nothing.
std::optional<int> readNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Opens `path` on the first object with `index`; reports and closes on failure.
Outcome openIndexed(MoneyTableSet& tables, Reporter& reporter, const std::string& path,
                    const std::string& index) {
    // Frees the first object, which the next line opens again with another table.
    tables.closeAll();
    return OpenMoneyTable(tables, 0, path, index, reporter);
}

}  // namespace

// Keeps the order of the text and any repeated number. "1;x;12;" gives 1 and 12: the unreadable
// entry is dropped without a report and the rest is still used.
std::vector<int> ParseStoreFilter(const std::string& filtrSkl) {
    std::vector<int> stores;
    for (const std::string& item : SplitSeriesList(filtrSkl, false)) {
        if (const auto number = readNumber(item)) {
            stores.push_back(*number);
        }
    }
    return stores;
}

// Each pair is (group, store), as GroupFilterText writes it: "5$2;" gives (5, 2). An entry without
// '$', with an empty half or with a second '$' is left out, since both halves must read completely
// as numbers.
std::vector<std::pair<int, int>> ParseGroupFilter(const std::string& filtrSkup) {
    std::vector<std::pair<int, int>> groups;
    for (const std::string& item : SplitSeriesList(filtrSkup, false)) {
        const std::size_t dollar = item.find('$');
        if (dollar == std::string::npos) {
            continue;
        }
        const auto group = readNumber(item.substr(0, dollar));
        const auto store = readNumber(item.substr(dollar + 1));
        if (group && store) {
            groups.emplace_back(*group, *store);
        }
    }
    return groups;
}

// Fills a card's filter: opens `path` with `index` on the first object and
// calls `appendEach` with it; every entry that the table lacks is skipped
// there. False (reported) when the table cannot be read.
template <typename AppendEach>
Outcome LoadFilter(MoneyTableSet& tables, Reporter& reporter, const std::string& path,
                   const std::string& index, MemTable& filter, AppendEach appendEach) {
    UserInterface& ui = reporter.ui();
    ui.showWorking(true, "Načtení konfigurace\rčekejte prosím...", false);
    if (failed(openIndexed(tables, reporter, path, index))) {
        return Outcome::Failed;
    }
    // Seeking and reading values may throw. Rows appended before the error stay in `filter`, so
    // its content is incomplete when Failed is returned.
    try {
        appendEach(tables[0]);
    } catch (const std::exception&) {
        tables.closeAll();
        ui.showWorking(false, "", false);
        reporter.ReportError("Nastala chyba při otevírání databáze " + path + ".DAT",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    tables.closeAll();
    ui.showWorking(false, "", false);
    // Appending leaves the filter on its last row; this puts it back on the first for whoever
    // reads it next.
    filter.first();
    return Outcome::Done;
}

Outcome LoadStoreFilter(const MoneySession& session, const std::string& filtrSkl,
                        MemTable& mtSkladyFiltr) {
    const auto& [context, tables, reporter] = session;
    // The table is rebuilt before the text is examined, so an empty text also clears what an
    // earlier shop left there, and no accounting table is opened for it.
    mtSkladyFiltr = MemTable(StoreFilterLayout(), "mtSkladyFiltr");
    if (filtrSkl.empty()) {
        return Outcome::Done;
    }
    return LoadFilter(tables, reporter, StoreTablePath(context), "Číslo", mtSkladyFiltr,
                      [&](money::TBFTable& stores) {
                          for (const int store : ParseStoreFilter(filtrSkl)) {
                              // A store that is not found adds no row and no message. If a card's
                              // list is later taken from this table and written back, that store
                              // disappears from `FiltrSkl` too.
                              if (stores.Seek(store) == money::kStatusFound) {
                                  mtSkladyFiltr.append();
                                  mtSkladyFiltr.field("Nazev") = stores.Value("Název").toString();
                                  mtSkladyFiltr.field("Cislo") = std::int32_t{store};
                                  mtSkladyFiltr.post();
                              }
                          }
                      });
}

Outcome LoadStoreFilter(const MoneySession& session, const Record& shop, MemTable& mtSkladyFiltr) {
    return LoadStoreFilter(session, shop.asString("FiltrSkl"), mtSkladyFiltr);
}

Outcome LoadGroupFilter(const MoneySession& session, const std::string& filtrSkup,
                        MemTable& mtSkupinyFiltr) {
    const auto& [context, tables, reporter] = session;
    // Starts from an empty table with the group layout, so rows of a previously loaded shop cannot
    // mix with this one's.
    mtSkupinyFiltr = MemTable(GroupFilterLayout(), "mtSkupinyFiltr");
    if (filtrSkup.empty()) {
        return Outcome::Done;
    }
    return LoadFilter(tables, reporter, GroupTablePath(context), "Sklad+Číslo", mtSkupinyFiltr,
                      [&](money::TBFTable& groups) {
                          for (const auto& [group, store] : ParseGroupFilter(filtrSkup)) {
                              // The keys follow the index "Sklad+Číslo", store first, which is the
                              // reverse of the filter text. "5$2;" is therefore sought as store 2,
                              // group 5; swapping them would find another group or none.
                              if (groups.SeekKeys({money::Variant(store), money::Variant(group)}) ==
                                  money::kStatusFound) {
                                  mtSkupinyFiltr.append();
                                  mtSkupinyFiltr.field("Nazev") = groups.Value("Název").toString();
                                  mtSkupinyFiltr.field("Cislo") = std::int32_t{group};
                                  mtSkupinyFiltr.field("CSkladu") = std::int32_t{store};
                                  mtSkupinyFiltr.post();
                              }
                          }
                      });
}

Outcome LoadGroupFilter(const MoneySession& session, const Record& shop, MemTable& mtSkupinyFiltr) {
    return LoadGroupFilter(session, shop.asString("FiltrSkup"), mtSkupinyFiltr);
}

Outcome CheckNumberSeries(const MoneySession& session, const std::string& cisRady) {
    const auto& [context, tables, reporter] = session;
    UserInterface& ui = reporter.ui();
    ui.showWorking(true, "Kontrola číselné řady\rčekejte prosím...", false);
    const std::string path = SeriesTablePath(context);
    if (failed(openIndexed(tables, reporter, path, "Rada"))) {
        return Outcome::Failed;
    }
    // The message is only collected in the loop and reported once after it, when the table is
    // closed and the working notice is gone. An empty text means that every series passed.
    std::string failure;
    try {
        for (const std::string& item : SplitSeriesList(cisRady, true)) {
            // The series is sought in its expanded form for the session's year, and the messages
            // quote that form, not the text on the card.
            const std::string code = ExpandYearPlaceholders(item, context.yearName);
            if (tables[0].Seek(code) != money::kStatusFound) {
                failure = "V Money nebyla nalezena číselná řada \"" + code +
                          "\", která je přiřazena vybrané prodejně. Tlačítkem [Opravit] "
                          "nastavte jinou číselnou řadu pro prodejky.";
                break;
            }
            // Reads the row that the Seek above has just found, so this test must stay after the
            // one for a missing series.
            if (!tables[0].Value("SJ").toBool()) {
                failure = "Číselná řada \"" + code +
                          "\"není určena pro skladové prodejky. Opravte definici této číselné "
                          "řady v Money.";
                break;
            }
        }
    } catch (const std::exception&) {
        // A read error ends the check like a failed series does and goes through the same closing
        // and reporting below.
        failure = "Nastala chyba při otevírání databáze " + path + ".DAT";
    }
    tables.closeAll();
    ui.showWorking(false, "", false);
    if (!failure.empty()) {
        reporter.ReportError(failure, MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome CheckNumberSeries(const MoneySession& session, const Record& shop) {
    return CheckNumberSeries(session, shop.asString("CisRady"));
}

// The codes are tried in the order centre, order, activity, and the first missing one ends the
// check. It is reported as a warning, yet the result is Failed, so the caller cannot tell it from
// an error by the result.
Outcome CheckAnalyticCodes(const MoneySession& session, const std::string& stredisko,
                           const std::string& zakazka, const std::string& cinnost) {
    Reporter& reporter = session.reporter;
    const struct {
        const std::string& code;
        CodeKind kind;
        const char* prefix;
        const char* suffix;
    } checks[] = {
        {stredisko, CodeKind::Centre, "Středisko ", " nastavené na kartě prodejny neexistuje."},
        {zakazka, CodeKind::Order, "Zakázka ", " nastavená na kartě prodejny neexistuje."},
        {cinnost, CodeKind::Activity, "Činnost ", " nastavená na kartě prodejny neexistuje."},
    };
    for (const auto& check : checks) {
        // The empty test comes first, so a card without codes passes without any lookup.
        if (!check.code.empty() && !CodeExists(session, check.kind, check.code)) {
            reporter.ReportError(check.prefix + check.code + check.suffix, MessageBoxType::Warning);
            return Outcome::Failed;
        }
    }
    return Outcome::Done;
}

Outcome CheckAnalyticCodes(const MoneySession& session, const Record& shop) {
    return CheckAnalyticCodes(session, shop.asString("Stredisko"), shop.asString("Zakazka"),
                              shop.asString("Cinnost"));
}

Outcome CheckPriceLevel(const MoneySession& session, bool kopieCH, const std::string& cenHlad) {
    Reporter& reporter = session.reporter;
    // The level matters only when `KopieCH` is on. A level that no longer exists is accepted
    // unseen while the switch is off, and an empty level is accepted in either case.
    if (!kopieCH || cenHlad.empty()) {
        return Outcome::Done;
    }
    if (CodeExists(session, CodeKind::PriceLevel, cenHlad)) {
        return Outcome::Done;
    }
    reporter.ReportError("Cenová hladina " + cenHlad + " nastavená na kartě prodejny neexistuje.",
                         MessageBoxType::Warning);
    return Outcome::Failed;
}

Outcome CheckPriceLevel(const MoneySession& session, const Record& shop) {
    return CheckPriceLevel(session, shop.asBoolean("KopieCH"), shop.asString("CenHlad"));
}

}  // namespace velorin::central
