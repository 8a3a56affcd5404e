/*
 * Reads Money's code tables through the numbered slots of the session's table set, either to look
 * up one code or to copy a table into a memory list. Each reader frees its slots, opens the
 * tables, reads them and closes them again before it returns. The list loaders start with a new
 * list and empty it again on failure, so a caller gets a whole list or none. Paths are a folder
 * and a table name without the extension; ".DAT" is added in messages only.
 */
#include "central/registry/MoneyCodeLists.h"

#include <stdexcept>

namespace velorin::central {

namespace {

// The rows stand in the order of the CodeKind values, which start at 1. The flag chooses the year
// folder (true) or the agenda folder (false), and the last two names are the fields of the code
// and its name. A further row also needs the bound in CodeList raised.
const CodeListInfo kCodeLists[] = {
    {"Seznam činností", "SZCINN", true, "Zkrat", "Nazev"},
    {"Seznam středisek", "SZSTRED", true, "Zkrat", "Nazev"},
    {"Seznam zakázek", "ZAKAZKY", true, "Zkrat", "Nazev"},
    {"Seznam cenových hladin", "SKSEZCEN", false, "Zkrat", "Nazev"},
    {"Seznam číselných řad", "CISRADY", true, "Rada", "Nazev"},
};

std::string openFailure(const std::string& path) {
    return "Nastala chyba při otevírání databáze " + path + ".DAT";
}

std::string indexFailure(const std::string& path) {
    return "Nastala chyba při nastavení indexu v " + path + ".DAT";
}

}  // namespace

const CodeListInfo& CodeList(CodeKind kind) {
    // Kind 1 gives index 0, the row of "SZCINN". Values 0 and 6 give -1 and 5, which lie outside
    // the five rows and throw.
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= 5) {
        throw std::invalid_argument("unknown code list kind");
    }
    return kCodeLists[index];
}

std::string CodeTablePath(const CentralContext& context, CodeKind kind) {
    const CodeListInfo& info = CodeList(kind);
    // Folder and table name are simply joined, so both folders have to end with a separator.
    return (info.inYearFolder ? context.yearFolder : context.agendaFolder) + info.table;
}

std::string StoreTablePath(const CentralContext& context) {
    return context.agendaFolder + "SKSEZSKL";
}

std::string GroupTablePath(const CentralContext& context) {
    return context.agendaFolder + "SKSEZSKP";
}

std::string SeriesTablePath(const CentralContext& context) {
    // The same path as CodeTablePath builds from the last row of kCodeLists; the two have to be
    // changed together.
    return context.yearFolder + "CISRADY";
}

// False means either that the code is missing or that the table could not be read. Only the second
// case is reported, so a caller cannot tell them apart by the result.
bool CodeExists(const MoneySession& session, CodeKind kind, const std::string& code) {
    const auto& [context, tables, reporter] = session;
    const std::string path = CodeTablePath(context, kind);
    // The slot may still hold a table from an earlier reader, so it is freed before the new one is
    // opened.
    tables.close(0);
    if (tables.open(0, path) != money::kStatusOk) {
        tables.close(0);
        reporter.ReportError(openFailure(path), MessageBoxType::Error);
        return false;
    }
    bool found = false;
    try {
        // Seek looks the code up in the index set here, so this has to succeed first.
        if (tables[0].SetIndex(CodeList(kind).codeField) != money::kStatusOk) {
            tables.close(0);
            reporter.ReportError(indexFailure(path), MessageBoxType::Error);
            return false;
        }
        found = tables[0].Seek(code) == money::kStatusFound;
    } catch (const std::exception&) {
        // Seek can throw as well as SetIndex, and the slot must not stay open then.
        tables.close(0);
        reporter.ReportError(indexFailure(path), MessageBoxType::Error);
        return false;
    }
    tables.close(0);
    return found;
}

const TableLayout& StoreListLayout() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const TableLayout layout = {integerField("Cislo"), stringField("Nazev", 50),
                                       booleanField("TypSkladu")};
    return layout;
}

const TableLayout& GroupListLayout() {
    static const TableLayout layout = {integerField("Cislo"), integerField("CSkladu"),
                                       stringField("Nazev", 50), stringField("Zkratka", 10),
                                       stringField("NazSkladu", 50)};
    return layout;
}

const TableLayout& CodeListLayout() {
    static const TableLayout layout = {stringField("Zkratka", 255), stringField("Nazev", 255),
                                       integerField("intFree")};
    return layout;
}

Outcome LoadStoreList(const MoneySession& session, MemTable& list) {
    const auto& [context, tables, reporter] = session;
    UserInterface& ui = reporter.ui();
    // Assigned before anything can fail, so the caller's list has the right fields even when the
    // table does not open.
    list = MemTable(StoreListLayout(), "mtSklady");
    ui.showWorking(true, "Načtení seznamu\rčekejte prosím...", false);
    tables.closeAll();
    const std::string path = StoreTablePath(context);
    bool ok = tables.open(0, path) == money::kStatusOk;
    if (ok) {
        try {
            money::TBFTable& stores = tables[0];
            // A table without records is no failure: the list stays empty and the outcome is Done.
            if (stores.RecordCount() > 0 && stores.First() == money::kStatusOk) {
                do {
                    if (stores.Value("Slave").toInt() != context.slaveNumber) {
                        // In a do-while loop, continue goes on to the condition, so Next still
                        // runs and a store with another slave number is passed over without
                        // stopping the walk.
                        continue;
                    }
                    list.append();
                    list.field("Cislo") = stores.Value("Číslo").toInt();
                    list.field("Nazev") = stores.Value("Název").toString();
                    list.field("TypSkladu") = stores.Value("TypSkladu").toBool();
                    list.post();
                } while (stores.Next() == money::kStatusOk);
            }
        } catch (const std::exception&) {
            ok = false;
        }
    }
    // The tables are closed and the working notice is taken down before a message is shown, so
    // neither stays while the user reads it.
    tables.closeAll();
    ui.showWorking(false, "", false);
    if (!ok) {
        // An exception in the middle of the walk leaves the records copied so far, which must not
        // pass for the whole list.
        list.emptyTable();
        ui.showMessage(openFailure(path), MessageBoxType::Error);
    }
    // Appending leaves the list on its last record, so it is set back to the start for the caller.
    list.first();
    return ok ? Outcome::Done : Outcome::Failed;
}

Outcome LoadGroupList(const MoneySession& session, MemTable& list) {
    const auto& [context, tables, reporter] = session;
    UserInterface& ui = reporter.ui();
    list = MemTable(GroupListLayout(), "mtSkupiny");
    ui.showWorking(true, "Načtení seznamu\rčekejte prosím...", false);
    tables.closeAll();
    const std::string storePath = StoreTablePath(context);
    const std::string groupPath = GroupTablePath(context);
    // Serves as the success flag too: it stays empty as long as nothing has gone wrong.
    std::string failure;
    if (tables.open(0, storePath) != money::kStatusOk) {
        failure = openFailure(storePath);
    } else if (tables.open(1, groupPath) != money::kStatusOk) {
        failure = openFailure(groupPath);
    } else {
        try {
            money::TBFTable& stores = tables[0];
            money::TBFTable& groups = tables[1];
            // The groups are walked in order while the store of each is looked up by number, which
            // needs this index on the store table.
            if (stores.SetIndex("Číslo") != money::kStatusOk) {
                failure = indexFailure(storePath);
            } else if (groups.RecordCount() > 0 && groups.First() == money::kStatusOk) {
                do {
                    const int store = groups.Value("Sklad").toInt();
                    list.append();
                    list.field("Cislo") = groups.Value("Číslo").toInt();
                    list.field("CSkladu") = store;
                    list.field("Nazev") = groups.Value("Název").toString();
                    list.field("Zkratka") = groups.Value("Zkratka").toString();
                    // A group whose store is not found is still listed, only without a store name.
                    if (stores.Seek(store) == money::kStatusFound) {
                        list.field("NazSkladu") = stores.Value("Název").toString();
                    }
                    list.post();
                } while (groups.Next() == money::kStatusOk);
            }
        } catch (const std::exception&) {
            failure = openFailure(groupPath);
        }
    }
    tables.closeAll();
    ui.showWorking(false, "", false);
    if (!failure.empty()) {
        list.emptyTable();
        ui.showMessage(failure, MessageBoxType::Error);
        return Outcome::Failed;
    }
    list.first();
    return Outcome::Done;
}

Outcome LoadCodeList(const MoneySession& session, CodeKind kind, MemTable& list) {
    const auto& [context, tables, reporter] = session;
    UserInterface& ui = reporter.ui();
    // An unknown kind throws here, before the list or a slot has been touched.
    const CodeListInfo& info = CodeList(kind);
    list = MemTable(CodeListLayout(), "mtSeznam");
    const std::string path = CodeTablePath(context, kind);
    // Only slot 0 is used and closed here, unlike in LoadStoreList and LoadGroupList, which close
    // all tables; tables open in other slots stay open.
    tables.close(0);
    bool ok = tables.open(0, path) == money::kStatusOk;
    if (ok) {
        try {
            money::TBFTable& table = tables[0];
            if (table.RecordCount() > 0 && table.First() == money::kStatusOk) {
                do {
                    // A number series without the SJ flag is left out; continue still moves on
                    // through the loop's condition.
                    if (kind == CodeKind::NumberSeries && !table.Value("SJ").toBool()) {
                        continue;
                    }
                    list.append();
                    list.field("Zkratka") = table.Value(info.codeField).toString();
                    list.field("Nazev") = table.Value(info.nameField).toString();
                    std::int32_t copyable = 0;
                    if (kind == CodeKind::PriceLevel) {
                        const bool plain =
                            table.Value("Mena").toString().empty() && !table.Value("Skup").toBool();
                        // Despite the variable's name, 0 marks the plain price level, one with no
                        // Mena and no Skup flag, and -1 marks the others: a level with Mena "EUR"
                        // gets -1. For the other kinds of list intFree stays 0.
                        copyable = plain ? 0 : -1;
                    }
                    list.field("intFree") = copyable;
                    list.post();
                } while (table.Next() == money::kStatusOk);
            }
        } catch (const std::exception&) {
            ok = false;
        }
    }
    tables.close(0);
    if (!ok) {
        // As in the other loaders, a walk broken off halfway leaves no partial list behind.
        list.emptyTable();
        ui.showMessage(openFailure(path), MessageBoxType::Error);
    }
    list.first();
    return ok ? Outcome::Done : Outcome::Failed;
}

}  // namespace velorin::central
