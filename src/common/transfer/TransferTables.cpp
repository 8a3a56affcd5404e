/*
 * Declares the tables a transfer file carries in each direction: their names, their files and
 * their fields. Small functions build the layouts, so tables with equal fields share one
 * definition; each accessor then keeps its finished TransferTable in a local static for the rest
 * of the run. The tablesInArchiveOrder lists point to those objects, and both archiveMembers and
 * findByFileName work from the lists alone. A table must therefore be in its direction's list to
 * be known by file name. Files are read against these layouts, so a changed field affects which
 * files load.
 */
#include "common/transfer/TransferTables.h"

#include "common/text/TextCase.h"

namespace velorin::transfer {

namespace {

// clang-format off: the declarations are laid out as tables, three fields a line.

// Stores; the same layout in both directions.
TableLayout storeLayout() {
    // Used for mtExpSkl on both sides, in ImpSkl.dat and in ExpSkl.dat, so a change here alters
    // what is accepted in both directions.
    return {
        integerField("IDSkladu"),   stringField("Nazev", 50),  stringField("KodSkladu", 20),
        booleanField("Minus"),      booleanField("Neupoz"),    stringField("VyberCen", 1),
        stringField("VyberDod", 1), stringField("Zpusob", 1),  booleanField("ProdCenyD"),
        stringField("Prepocet", 1), booleanField("TypSkladu"), booleanField("ProdejCeni"),
        dateTimeField("PlatnoOd"),  dateTimeField("PlatnoDo"), integerField("Slave"),
        integerField("SlaveMask"),  stringField("GUID", 38),
    };
}

// Address book; the same layout in both directions.
TableLayout addressLayout() {
    // The plain, Obch and Fakt groups repeat the same five fields with the same sizes, 50, 30, 40,
    // 10 and 20. The OB, FA and KP groups of documentLayout use these sizes too, so a text that
    // fits here also fits there; change them together. The KodStatu fields stand apart at the end,
    // with the shorter prefixes Ob and Fa and the plain one in the middle.
    return {
        stringField("GUID", 38),       integerField("Skupina"),      stringField("Nazev", 50),
        stringField("Ulice", 30),      stringField("Misto", 40),     stringField("PSC", 10),
        stringField("Stat", 20),       stringField("ObchNazev", 50), stringField("ObchUlice", 30),
        stringField("ObchMisto", 40),  stringField("ObchPsc", 10),   stringField("ObchStat", 20),
        stringField("FaktNazev", 50),  stringField("FaktUlice", 30), stringField("FaktMisto", 40),
        stringField("FaktPsc", 10),    stringField("FaktStat", 20),  stringField("TelPred", 10),
        stringField("TelCislo", 20),   stringField("TelKlap", 5),    stringField("FaxPred", 10),
        stringField("FaxCislo", 20),   stringField("FaxKlap", 5),    stringField("MobilPred", 10),
        stringField("MobilCislo", 20), stringField("EMail", 50),     stringField("WWW", 50),
        stringField("Spojeni", 255),   stringField("ICO", 10),       stringField("DIC", 20),
        booleanField("PlatceDPH"),     booleanField("FyzOsoba"),     stringField("KodDanUr", 4),
        stringField("Banka", 50),      stringField("Ucet", 34),      stringField("KodBanky", 11),
        stringField("Specsym", 10),    stringField("Cinnosti", 254), stringField("AdrKlice", 254),
        stringField("Ceny", 254),      stringField("Ceniky", 254),   currencyField("Sleva"),
        booleanField("FlagSleva"),     stringField("Zprava", 255),   memoField("Poznamka"),
        stringField("KodPartn", 20),   stringField("ObKodStatu", 2), stringField("KodStatu", 2),
        stringField("FaKodStatu", 2),
    };
}

// Payment means; the same layout in both directions.
TableLayout paymentMeansLayout() {
    // Used for mtExpPla2 in ImpPla2.dat and ExpPla2.dat. Kod has the same size as Kod in
    // exchangeRateLayout and KodMj in paymentLayout, four characters.
    return {
        stringField("Kod", 4),      stringField("TypMJ", 1),     stringField("Popis", 20),
        integerField("Mnozstvi"),   stringField("Velicina", 3),  integerField("Vystavitel"),
        stringField("VarSymb", 20), stringField("TypPlatid", 1), integerField("HotKey"),
    };
}

// Exchange rates; the same layout in both directions.
TableLayout exchangeRateLayout() {
    // Used for mtExpPla3 in both directions. Datum is a date with a time here, while the field of
    // the same name in documentLayout is a date only. The rate is spelled Kurz here and Kurs
    // there.
    return {stringField("Kod", 4), dateTimeField("Datum"), currencyField("Kurz"),
            stringField("Typ", 1)};
}

// Set and fee compositions share one layout.
TableLayout compositionLayout() {
    // Used by mtExpSady and mtExpPopl, which differ only in table name and file name. Each of the
    // two tables gets a layout of its own from this call.
    return {integerField("CisKmK"),   integerField("CisDruh"), integerField("Poradi"),
            integerField("CKmKKomp"), integerField("CSkKomp"), integerField("CDruhKomp"),
            currencyField("PocMJ")};
}

// Builds 91 fields: 34 written out, five families of nine, ten prices and two closing fields.
TableLayout stockItemLayout() {
    // Level 0 of the five families stands together at the end of this list, not at the head of
    // each family. Starting the loops below at 0 instead would move these fields and change the
    // layout. ID is the only auto-increment field among the layouts here.
    TableLayout layout = {
        autoIncField("ID"),           integerField("Cislo"),      integerField("Sklad"),
        stringField("Popis", 50),     integerField("Skupina"),    stringField("Zkrat", 20),
        stringField("MJ", 10),        stringField("UzivCode", 6), stringField("Katalog", 20),
        stringField("BarCode", 20),   stringField("DruhZas", 1),  currencyField("NakDPH"),
        currencyField("ProdDPH"),     currencyField("Zasoba"),    integerField("TypKarty"),
        currencyField("RozdilZas"),   memoField("Pozn"),          stringField("BCTyp", 2),
        stringField("TypZarDoby", 1), integerField("ZarDoba"),    integerField("DesMist"),
        stringField("Popis1", 50),    memoField("Pozn1"),         stringField("Popis2", 50),
        memoField("Pozn2"),           stringField("Popis3", 50),  memoField("Pozn3"),
        currencyField("Hmotnost"),    currencyField("Objem"),     stringField("Zkratka0", 10),
        booleanField("SDPH0"),        stringField("Zaok0", 1),    stringField("Mena0", 4),
        stringField("SpusobZao0", 1),
    };
    // Price levels 1 to 9: each family of nine follows the previous one.
    for (int i = 1; i <= 9; ++i) {
        // The number is part of the field name, so this gives Zkratka1 to Zkratka9 as fields 35 to
        // 43, and the next family starts at field 44.
        layout.push_back(stringField("Zkratka" + std::to_string(i), 10));
    }
    for (int i = 1; i <= 9; ++i) {
        layout.push_back(booleanField("SDPH" + std::to_string(i)));
    }
    for (int i = 1; i <= 9; ++i) {
        layout.push_back(stringField("Zaok" + std::to_string(i), 1));
    }
    for (int i = 1; i <= 9; ++i) {
        layout.push_back(stringField("Mena" + std::to_string(i), 4));
    }
    for (int i = 1; i <= 9; ++i) {
        // The sizes in these loops equal those of the level 0 fields above; keep each family at
        // one size.
        layout.push_back(stringField("SpusobZao" + std::to_string(i), 1));
    }
    // Starts at 0, unlike the loops above, because no price of level 0 is in the written list. The
    // level comes before a fixed "1": level 0 is Cena01, level 1 is Cena11 and level 9 is Cena91.
    for (int i = 0; i <= 9; ++i) {
        layout.push_back(currencyField("Cena" + std::to_string(i) + "1"));
    }
    layout.push_back(booleanField("ProcSlevNe"));
    layout.push_back(currencyField("PoslNC"));
    return layout;
}

// Builds 79 fields, 47 written out and 32 from the loops. Both mtExpDokl and mtKontrDokl use it,
// so the two files have the same fields.
TableLayout documentLayout() {
    // The OB and KP groups each have a GUID and a Jmeno field, but the FA group has neither, so
    // the three groups cannot be handled by prefix alone.
    TableLayout layout = {
        integerField("ID"),          stringField("Doklad", 10),
        integerField("Cislo"),       stringField("Typ", 1),
        dateField("Datum"),          currencyField("Celkem"),
        stringField("DRada", 5),     stringField("Nadpis", 50),
        stringField("PopisX", 50),   stringField("ParSymbol", 20),
        currencyField("Sleva"),      stringField("Vystavil", 50),
        dateTimeField("DatSkPoh"),   memoField("Pozn"),
        memoField("TextPredPo"),     memoField("TextZaPol"),
        integerField("DCislo"),      booleanField("Vydej"),
        currencyField("CelkemPen"),  stringField("KomuOdKoho", 50),
        stringField("DruhUDokl", 1), stringField("OBGUID", 38),
        stringField("OBNazev", 50),  stringField("OBUlice", 30),
        stringField("OBMisto", 40),  stringField("OBPsc", 10),
        stringField("OBStat", 20),   stringField("FANazev", 50),
        stringField("FAUlice", 30),  stringField("FAMisto", 40),
        stringField("FAPsc", 10),    stringField("FAStat", 20),
        stringField("KPGUID", 38),   stringField("KPNazev", 50),
        stringField("KPUlice", 30),  stringField("KPMisto", 40),
        stringField("KPPsc", 10),    stringField("KPStat", 20),
        stringField("OBICO", 10),    stringField("OBDIC", 20),
        stringField("OBJmeno", 50),  stringField("KPJmeno", 50),
        booleanField("KPFromOdb"),   stringField("Mena", 4),
        integerField("PocetJedn"),   currencyField("Kurs"),
        currencyField("ValutKUhr"),
    };
    // Zaklad runs from 0 to 6, while DPH and SazbaDPH below run from 1 to 6. Zaklad0 thus has no
    // partner, and code that walks the families together must start at 1.
    for (int i = 0; i <= 6; ++i) {
        layout.push_back(currencyField("Zaklad" + std::to_string(i)));
    }
    for (int i = 1; i <= 6; ++i) {
        layout.push_back(currencyField("DPH" + std::to_string(i)));
    }
    for (int i = 1; i <= 6; ++i) {
        layout.push_back(currencyField("SazbaDPH" + std::to_string(i)));
    }
    // The same pattern once more: ValutyZak has an entry 0 and ValutyDPH has none.
    for (int i = 0; i <= 6; ++i) {
        layout.push_back(currencyField("ValutyZak" + std::to_string(i)));
    }
    for (int i = 1; i <= 6; ++i) {
        layout.push_back(currencyField("ValutyDPH" + std::to_string(i)));
    }
    return layout;
}

// One field list for mtExpPol. SazbaDPH has no number here, unlike SazbaDPH1 to SazbaDPH6 in
// documentLayout. MJ, Katalog and BarCode have the same sizes as in stockItemLayout, so a text
// taken from there fits.
TableLayout receiptItemLayout() {
    return {
        integerField("IDDokl"),        stringField("Nazev", 50),   currencyField("PocetMJ"),
        currencyField("SazbaDPH"),     stringField("PLU", 6),      currencyField("CenaMJ"),
        integerField("CenaTyp"),       currencyField("Sleva"),     integerField("IDSkladu"),
        stringField("CenovaHlad", 10), booleanField("Vratka"),     stringField("Zkratka", 20),
        stringField("MJ", 10),         stringField("Katalog", 20), stringField("BarCode", 20),
        integerField("IDKarty"),       stringField("GUID", 38),
    };
}

// The field list of mtExpPla1. TypMj and KodMj are written with a small j, unlike TypMJ in
// paymentMeansLayout; keep the names as they stand, since they are part of the layout.
TableLayout paymentLayout() {
    return {
        stringField("TypDokladu", 2), integerField("CDokladu"),     booleanField("Vydaj"),
        stringField("TypMj", 1),      currencyField("Castka"),      currencyField("MnozstviMJ"),
        stringField("DruhPriraz", 1), stringField("Prirazeni", 10), stringField("KodMj", 4),
    };
}

// clang-format on

// The table files in archive order, then the descriptor and the message.
std::vector<std::string> membersOf(const std::vector<const TransferTable*>& tables) {
    // Adds the two members that are not tables, so a list of 10 tables gives 12 names. They come
    // last, the descriptor before the message.
    std::vector<std::string> names;
    for (const TransferTable* t : tables) {
        names.push_back(t->fileName);
    }
    names.emplace_back(kDescriptorFile);
    names.emplace_back(kMessageFile);
    return names;
}

}  // namespace

namespace centralToShop {

// The local static is built on the first call and then kept, as in each accessor below. Its
// address stays the same for the whole run, which the pointer lists and the results of
// findByFileName rely on.
const TransferTable& expSkl() {
    static const TransferTable t{"mtExpSkl", "ImpSkl.dat", storeLayout()};
    return t;
}
const TransferTable& expZas() {
    static const TransferTable t{"mtExpZas", "ImpZas.dat", stockItemLayout()};
    return t;
}
const TransferTable& expSady() {
    static const TransferTable t{"mtExpSady", "ImpSady.dat", compositionLayout()};
    return t;
}
// Has the fields of expSady but is a table of its own, with its own file; the two are told apart
// by name only.
const TransferTable& expPopl() {
    static const TransferTable t{"mtExpPopl", "ImpPopl.dat", compositionLayout()};
    return t;
}
// Only this table has these fields, so they are listed in place and not in a layout function.
const TransferTable& expSkup() {
    static const TransferTable t{
        "mtExpSkup",
        "ImpSkup.dat",
        {integerField("Cislo"), integerField("Sklad"), integerField("MasterSkup"),
         stringField("Nazev", 50), stringField("Zkratka", 10), integerField("CisloSkup")}};
    return t;
}
// clang-format off
const TransferTable& expHlad() {
    // Slev runs from 1 to 5 but Lim only from 2 to 5, so Slev1 stands without a limit before the
    // pairs. Zkrat has ten characters here, like the Zkratka fields of the price levels in
    // stockItemLayout, while Zkrat there has twenty.
    static const TransferTable t{
        "mtExpHlad", "ImpHlad.dat",
        {stringField("Zkrat", 10),     stringField("Nazev", 50),     booleanField("SDPH"),
         stringField("Zaok", 1),       memoField("Pozn"),            stringField("Mena", 4),
         booleanField("Skup"),         stringField("Ceny", 255),     stringField("SpusobZao", 1),
         stringField("VychA", 1),      stringField("VychB", 1),      stringField("SpusobZmA", 1),
         stringField("SpusobZmB", 1),  currencyField("Slev1"),       currencyField("Lim2"),
         currencyField("Slev2"),       currencyField("Lim3"),        currencyField("Slev3"),
         currencyField("Lim4"),        currencyField("Slev4"),       currencyField("Lim5"),
         currencyField("Slev5"),       stringField("ZkratOld", 10),  integerField("SlaveMask"),
         integerField("TypOp")}};
    return t;
}
// clang-format on
const TransferTable& expPla2() {
    // The table name also exists in shopToCentral, with another file. A table name alone therefore
    // does not identify a declaration; the direction must be known too.
    static const TransferTable t{"mtExpPla2", "ImpPla2.dat", paymentMeansLayout()};
    return t;
}
const TransferTable& expPla3() {
    static const TransferTable t{"mtExpPla3", "ImpPla3.dat", exchangeRateLayout()};
    return t;
}
const TransferTable& expASkup() {
    static const TransferTable t{"mtExpASkup",
                                 "ImpASkup.dat",
                                 {integerField("Skupina"), stringField("Zkratka", 10),
                                  stringField("Nazev", 50), memoField("Poznamka")}};
    return t;
}
const TransferTable& expAdr() {
    static const TransferTable t{"mtExpAdr", "ImpAdr.dat", addressLayout()};
    return t;
}

// The order is that of the archive and not that of the functions above. A new table must be added
// here as well, or findByFileName will not find it and the inspector will treat its file as
// undeclared.
const std::vector<const TransferTable*>& tablesInArchiveOrder() {
    static const std::vector<const TransferTable*> tables = {
        &expPopl(), &expSady(), &expSkl(), &expSkup(),  &expZas(),
        &expPla2(), &expPla3(), &expAdr(), &expASkup(), &expHlad(),
    };
    return tables;
}

// Gives 12 names: the 10 table files, then the descriptor and the message. The list is built anew
// at each call and belongs to the caller.
std::vector<std::string> archiveMembers() {
    return membersOf(tablesInArchiveOrder());
}

}  // namespace centralToShop

namespace shopToCentral {

// Shares its layout function with kontrDokl, so a field added for one is added for the other.
const TransferTable& expDokl() {
    static const TransferTable t{"mtExpDokl", "ExpDokl.dat", documentLayout()};
    return t;
}
const TransferTable& expPol() {
    static const TransferTable t{"mtExpPol", "ExpPol.dat", receiptItemLayout()};
    return t;
}
// Same table name and fields as centralToShop::expSkl, but the file is ExpSkl.dat, which is how
// the two directions are told apart by member name.
const TransferTable& expSkl() {
    static const TransferTable t{"mtExpSkl", "ExpSkl.dat", storeLayout()};
    return t;
}
const TransferTable& expAdr() {
    static const TransferTable t{"mtExpAdr", "ExpAdr.dat", addressLayout()};
    return t;
}
// The counterpart of this table is not declared in the other direction: there the Pla tables are
// only expPla2 and expPla3.
const TransferTable& expPla1() {
    static const TransferTable t{"mtExpPla1", "ExpPla1.dat", paymentLayout()};
    return t;
}
const TransferTable& expPla2() {
    static const TransferTable t{"mtExpPla2", "ExpPla2.dat", paymentMeansLayout()};
    return t;
}
const TransferTable& expPla3() {
    static const TransferTable t{"mtExpPla3", "ExpPla3.dat", exchangeRateLayout()};
    return t;
}
// Neither its table name nor its file name has the Exp part of the other tables here, so code must
// not derive names from a prefix.
const TransferTable& kontrDokl() {
    static const TransferTable t{"mtKontrDokl", "KontrDokl.dat", documentLayout()};
    return t;
}

// These are the tables the inspector expects in a file from shop to central, and it reports
// missing ones in this order.
const std::vector<const TransferTable*>& tablesInArchiveOrder() {
    static const std::vector<const TransferTable*> tables = {
        &expDokl(), &expPla1(), &expPla2(), &expPla3(),
        &expPol(),  &expSkl(),  &expAdr(),  &kontrDokl(),
    };
    return tables;
}

// Gives 10 names: the 8 table files, then the descriptor and the message.
std::vector<std::string> archiveMembers() {
    return membersOf(tablesInArchiveOrder());
}

}  // namespace shopToCentral

// Searches one direction only and ignores case: "impzas.dat" is found for CentralToShop, but gives
// null for ShopToCentral. The descriptor and the message are not tables and give null as well, so
// a caller must test the result. The pointer stays valid for the whole run, since it leads to an
// accessor's static object.
const TransferTable* findByFileName(Direction direction, std::string_view fileName) {
    const auto& tables = direction == Direction::CentralToShop
                             ? centralToShop::tablesInArchiveOrder()
                             : shopToCentral::tablesInArchiveOrder();
    for (const TransferTable* t : tables) {
        if (equalsAsciiNoCase(t->fileName, fileName)) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace velorin::transfer
