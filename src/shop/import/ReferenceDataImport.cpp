/*
 * Carries payment means, exchange rates, price levels and the address book from the central's
 * transfer tables into the agenda. The import functions share one pattern: open the table in slot
 * kTable1, choose the index of its key, seek each transfer row, append when nothing is found, then
 * set the fields and post. A known record is thus updated in place. Because they share the slot,
 * the functions close the tables before opening the next one. Most transfer tables are walked in
 * memory, but firms are streamed from their file twice, first to check the GUIDs and then to
 * write.
 */
#include "shop/import/ReferenceDataImport.h"

#include <set>

#include "accounting/Guid.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "shop/import/CentralFileTables.h"

namespace velorin::shop {

namespace {

using money::Variant;

// Sets each Money field from the transfer field of the same name.
void copySameNamed(ImportSession& session, std::size_t slot, const Record& row,
                   const std::string& fileName, std::initializer_list<const char*> fields) {
    // Suits only fields that have the same name on both sides; a field that needs a conversion or
    // a fixed value is set by the caller itself.
    for (const char* field : fields) session.set(slot, field, session.value(row, field, fileName));
}

// Currencies the shop knows: none (the home currency), the file's home
// currency, and every payment means code the shop has.
std::set<std::string> knownCurrencies(const StockImportOptions& options, ImportSession& session) {
    // The empty code is always known, so a level without a currency is never listed. Codes go in
    // as upper case and are looked up as upper case: "eur" among the payment means matches a level
    // in "EUR".
    std::set<std::string> known = {""};
    IniFile descriptor(FileNames::findExistingPath(options.tempFolder / "Prenos.def")
                           .value_or(options.tempFolder / "Prenos.def"),
                       options.formats);
    // A missing key reads as "", which is already in the set, so it adds nothing.
    for (const char* key : {"Kód měny", "Symbol měny"})
        known.insert(velorin::upperCase(descriptor.ReadString("Global", key, "")));
    money::TBFTable& means = session.open(kTable1, options.agendaFolder, "SZMJ");
    if (means.RecordCount() > 0 && means.First() == money::kStatusOk) {
        do {
            known.insert(velorin::upperCase(means.Value("Kod").toString()));
        } while (means.Next() == money::kStatusOk);
    }
    // `SZMJ` was open in kTable1, the slot ImportPriceLevels needs next for `SKSEZCEN`.
    session.closeAll();
    return known;
}

}  // namespace

void ImportPaymentMeans(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                        ImportSession& session) {
    // Ends the whole function, so exchange rates that come without payment means are not imported
    // either.
    if (tables.mtExpPla2.isEmpty())
        return;
    session.closeAll();
    session.status(kStatusPaymentMeans);
    money::TBFTable& means = session.open(kTable1, options.agendaFolder, "SZMJ");
    session.setIndex(kTable1, "Kod");
    for (const Record& row : tables.mtExpPla2.records()) {
        // "Kod" is among the copied fields, so an appended record gets its key from the copy
        // below.
        if (means.Seek(row.asString("Kod")) != money::kStatusFound)
            means.Append();
        copySameNamed(session, kTable1, row, "ImpPla2.dat",
                      {"Kod", "TypMJ", "Popis", "Mnozstvi", "Velicina", "TypPlatid"});
        session.post(kTable1);
    }
    session.closeAll();
    if (tables.mtExpPla3.isEmpty())
        return;
    money::TBFTable& rates = session.open(kTable1, options.agendaFolder, "MENYOBD");
    session.setIndex(kTable1, "Kod+Datum+Typ");
    for (const Record& row : tables.mtExpPla3.records()) {
        const Variant date = session.value(row, "Datum", "ImpPla3.dat");
        // The index is sought by a whole day, so a day number of 45000.75 would give the key
        // 45000. The field itself is set from the unconverted `date`.
        const Variant day(static_cast<int>(date.toDayNumber().value));
        // The key values must stand in the order of the index, "Kod+Datum+Typ".
        if (rates.SeekKeys({Variant(row.asString("Kod")), day, Variant(row.asString("Typ"))}) !=
            money::kStatusFound)
            rates.Append();
        session.set(kTable1, "Kod", row.asString("Kod"));
        session.set(kTable1, "Datum", date);
        session.set(kTable1, "Typ", row.asString("Typ"));
        session.set(kTable1, "Kurz", row.asFloat("Kurz"));
        session.post(kTable1);
    }
    session.closeAll();
}

void ImportPriceLevels(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       int slaveNumber, ImportSession& session) {
    if (tables.mtExpHlad.isEmpty())
        return;
    session.closeAll();
    session.status(kStatusPriceLevels);
    // A level keeps the central's currency as it stands (the home currency
    // often has a code the file's descriptor leaves empty); one line in the
    // log names the levels whose currency the shop has no payment means for.
    const std::set<std::string> known = knownCurrencies(options, session);
    // An unknown currency does not stop the import. The levels are only gathered into one text,
    // such as "A (USD), B (GBP)", and the second loop writes them like the others.
    std::string unknown;
    for (const Record& row : tables.mtExpHlad.records()) {
        if (!known.count(velorin::upperCase(row.asString("Mena"))))
            unknown += (unknown.empty() ? "" : ", ") + row.asString("Zkrat") + " (" +
                       row.asString("Mena") + ")";
    }
    if (!unknown.empty())
        session.reporter().WriteLog("Upozornění: cenové hladiny " + unknown +
                                        " používají měnu, kterou prodejna nemá mezi platidly; "
                                        "měna hladiny se přebírá tak, jak ji má centrála.",
                                    false, LogKind::Information);
    money::TBFTable& levels = session.open(kTable1, options.agendaFolder, "SKSEZCEN");
    session.setIndex(kTable1, "Zkrat");
    for (const Record& row : tables.mtExpHlad.records()) {
        if (levels.Seek(row.asString("Zkrat")) != money::kStatusFound)
            levels.Append();
        copySameNamed(
            session, kTable1, row, "ImpHlad.dat",
            {"Zkrat",     "Nazev", "SDPH",  "Zaok",      "Pozn",      "Mena",  "Skup",    "Ceny",
             "SpusobZao", "VychA", "VychB", "SpusobZmA", "SpusobZmB", "Slev1", "Lim2",    "Slev2",
             "Lim3",      "Slev3", "Lim4",  "Slev4",     "Lim5",      "Slev5", "ZkratOld"});
        // Neither value comes from the file. Both are set on new and found levels alike, so an
        // update replaces whatever the record held.
        session.set(kTable1, "SlaveMask", slaveNumber);
        session.set(kTable1, "TypOp", 0);
        session.post(kTable1);
    }
    session.closeAll();
}

void ImportAddressBook(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       ImportSession& session) {
    // Without groups the function ends before the firms, so a file that has firms but no groups
    // changes neither table.
    if (tables.mtExpASkup.isEmpty())
        return;
    session.closeAll();
    session.status(kStatusAddressBook);
    session.processEvents();
    money::TBFTable& groups = session.open(kTable1, options.agendaFolder, "ADSKUP");
    session.setIndex(kTable1, "Skupina");
    for (const Record& row : tables.mtExpASkup.records()) {
        if (groups.Seek(row.asInteger("Skupina")) != money::kStatusFound)
            groups.Append();
        copySameNamed(session, kTable1, row, "ImpASkup.dat",
                      {"Skupina", "Zkratka", "Nazev", "Poznamka"});
        session.set(kTable1, "FlagSlave", 0);
        session.post(kTable1);
    }
    session.closeAll();
    // The groups are already posted here, so a file without firms still updates `ADSKUP`. This
    // stream serves only to count the records.
    if (CentralTableStream(options.tempFolder, transfer::centralToShop::expAdr()).recordCount() ==
        0)
        return;

    // Every GUID must be one before the first firm is written.
    {
        // This pass has a stream of its own, which ends with the block; writing starts again from
        // the first record with a new one. The write pass relies on this check when it uses the
        // parsed GUID.
        CentralTableStream addresses(options.tempFolder, transfer::centralToShop::expAdr());
        while (addresses.next()) {
            const Record row = addresses.current();
            if (!money::Guid::parse(row.asString("GUID")))
                session.fail("Přenosový soubor obsahuje v tabulce ImpAdr.dat na řádku " +
                             std::to_string(addresses.number()) + " (firma \"" +
                             row.asString("Nazev") + "\") neplatný GUID \"" + row.asString("GUID") +
                             "\". Import nelze provést.");
        }
    }

    money::TBFTable& firms = session.open(kTable1, options.agendaFolder, "ADRESARF");
    session.setIndex(kTable1, "Cislo");
    // Must be read while the "Cislo" index is active, as only then is the last record the one with
    // the highest number. If that is 41, two new firms get 42 and 43; in an empty table counting
    // starts from 0 and the first firm gets 1.
    int highest = firms.Last() == money::kStatusOk ? firms.Value("Cislo").toInt() : 0;
    session.setIndex(kTable1, "GUID");
    CentralTableStream addresses(options.tempFolder, transfer::centralToShop::expAdr());
    const int count = static_cast<int>(addresses.recordCount());
    session.progress(0, count);
    session.processEvents();
    session.beginBatch(kTable1);
    int index = 0;
    while (addresses.next()) {
        const Record row = addresses.current();
        const std::string guid = row.asString("GUID");
        // Only a firm the shop does not have yet gets a number and a GUID. A found one keeps both,
        // since neither field is in the list copied below.
        if (firms.Seek(firms.GuidKey(guid)) != money::kStatusFound) {
            firms.Append();
            session.set(kTable1, "Cislo", ++highest);
            // Dereferenced without a test because the first pass has already parsed the same text.
            firms.SetGuidField("GUID", *money::Guid::parse(guid));
        }
        copySameNamed(
            session, kTable1, row, "ImpAdr.dat",
            {"Skupina",   "Nazev",     "Ulice",     "Misto",      "PSC",       "Stat",
             "ObchNazev", "ObchUlice", "ObchMisto", "ObchPsc",    "ObchStat",  "FaktNazev",
             "FaktUlice", "FaktMisto", "FaktPsc",   "FaktStat",   "TelPred",   "TelCislo",
             "TelKlap",   "FaxPred",   "FaxCislo",  "FaxKlap",    "MobilPred", "MobilCislo",
             "EMail",     "WWW",       "Spojeni",   "ICO",        "DIC",       "PlatceDPH",
             "FyzOsoba",  "KodDanUr",  "Banka",     "Ucet",       "KodBanky",  "Specsym",
             "Cinnosti",  "AdrKlice",  "Ceny",      "Ceniky",     "Sleva",     "FlagSleva",
             "Zprava",    "Poznamka",  "KodPartn",  "ObKodStatu", "KodStatu",  "FaKodStatu"});
        session.post(kTable1);
        session.step(index++);
    }
    session.commit(kTable1);
    session.closeAll();
    session.progress(count, count);
}

void ApplyAddressGroupSettings(const StockImportOptions& options, ImportSession& session) {
    session.closeAll();
    session.status(kStatusAddressGroups);
    session.processEvents();
    money::TBFTable& groups = session.open(kTable1, options.agendaFolder, "ADSKUP");
    // Without this record the loop below would have nothing to mark. The "ReadOnly" value set here
    // is provisional: the loop then gives this group the file's value too.
    if (groups.RecordCount() == 0) {
        groups.Append();
        session.set(kTable1, "Skupina", 0);
        session.set(kTable1, "Zkratka", "Nezařazeno");
        session.set(kTable1, "Nazev", "Nezařazeno");
        session.set(kTable1, "FlagSlave", 0);
        session.set(kTable1, "ReadOnly", false);
        session.post(kTable1);
    }
    // StockImport::Run calls this after ImportAddressBook, so the mark reaches groups just
    // imported as well as those the shop already had.
    for (int status = groups.First(); status == money::kStatusOk; status = groups.Next()) {
        session.set(kTable1, "ReadOnly", options.file.addressesReadOnly);
        session.post(kTable1);
    }
    session.closeAll();
}

}  // namespace velorin::shop
