// The accounting system's lists a shop card refers to (stores, stock groups,
// centres, orders, activities, price levels, number series): reading them for
// the pickers, and looking one code up.
#pragma once

#include <string>

#include "central/CentralContext.h"
#include "central/MoneySession.h"
#include "common/context/MoneyTableSet.h"
#include "common/table/MemTable.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// The kinds of the code list picker and the code lookup.
enum class CodeKind { Activity = 1, Centre = 2, Order = 3, PriceLevel = 4, NumberSeries = 5 };

struct CodeListInfo {
    const char* caption;    // "Seznam činností" ...
    const char* table;      // "SZCINN" ...
    bool inYearFolder;      // else the agenda folder
    const char* codeField;  // "Zkrat" / "Rada"
    const char* nameField;  // "Nazev"
};

const CodeListInfo& CodeList(CodeKind kind);
// Folder + table name, as the engine opens it.
std::string CodeTablePath(const CentralContext& context, CodeKind kind);
std::string StoreTablePath(const CentralContext& context);   // agenda "SKSEZSKL"
std::string GroupTablePath(const CentralContext& context);   // agenda "SKSEZSKP"
std::string SeriesTablePath(const CentralContext& context);  // year "CISRADY"

// The code lookup (kinds 1-4): opens the table on the first object, seeks
// the code on the index "Zkrat" and closes it. Open and index failures are
// reported as errors and count as not found.
bool CodeExists(const MoneySession& session, CodeKind kind, const std::string& code);

// Layouts of the pickers' lists.
const TableLayout& StoreListLayout();  // Cislo, Nazev string 50, TypSkladu boolean
const TableLayout& GroupListLayout();  // Cislo, CSkladu, Nazev 50, Zkratka 10, NazSkladu 50
const TableLayout& CodeListLayout();   // Zkratka 255, Nazev 255, intFree integer

// The store picker's list: every store whose `Slave` equals the central's
// slave number. Failures show an error box only (no log); Failed then.
Outcome LoadStoreList(const MoneySession& session, MemTable& list);
// The group picker's list: every group with the name of its store.
Outcome LoadGroupList(const MoneySession& session, MemTable& list);
// The code list picker's list of one kind; kind 5 leaves out series whose
// `SJ` is false; kind 4 marks copyable levels with `intFree` 0, others -1.
Outcome LoadCodeList(const MoneySession& session, CodeKind kind, MemTable& list);

inline constexpr const char* kPriceLevelNotCopyable =
    "Tuto cenovou hladinu nelze kopírovat - buď je vedená v cizí měně nebo má zaškrtnutý "
    "přepínač \"skupina cen\".";

}  // namespace velorin::central
