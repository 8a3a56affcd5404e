// Payment means with their rates, price levels, the address book and its
// groups: inserted or updated by their keys, never deleted.
#include <gtest/gtest.h>

#include "ImportHarness.h"

namespace velorin::shop::test {
namespace {

// The helpers append rows to the central's in-memory tables; nothing is imported until a test
// calls import(). Codes and GUIDs are parameters because records are matched by them, while the
// other values are fixed.
class ReferenceDataTest : public ::testing::Test, public Harness {
  protected:
    void addMeans(const char* code) {
        MemTable& t = file.tables.mtExpPla2;
        t.append();
        t.field("Kod") = code;
        t.field("TypMJ") = "V";
        t.field("Popis") = std::string("Měna ") + code;
        t.field("Mnozstvi") = 1;
        t.post();
    }
    // The day is fixed, so two rates of one code fall on the same key.
    void addRate(const char* code, double kurz) {
        MemTable& t = file.tables.mtExpPla3;
        t.append();
        t.field("Kod") = code;
        t.field("Datum") = *DateNumbers::fromDate(2024, 1, 1);
        t.field("Kurz") = kurz;
        t.field("Typ") = "P";
        t.post();
    }
    // Group 1 is the one addAddressGroup() writes. Addresses are taken over only when the file has
    // groups, so a test that expects them must call both.
    void addAddress(const std::string& guid, const char* name) {
        MemTable& t = file.tables.mtExpAdr;
        t.append();
        t.field("GUID") = guid;
        t.field("Skupina") = 1;
        t.field("Nazev") = name;
        t.field("PlatceDPH") = true;
        t.post();
    }
    void addAddressGroup() {
        MemTable& t = file.tables.mtExpASkup;
        t.append();
        t.field("Skupina") = 1;
        t.field("Zkratka") = "ODB";
        t.field("Nazev") = "Odběratelé";
        t.post();
    }
};

// A level's currency is copied as the central has it, whether or not the
// shop has a payment means of that code or the file names its home currency
// (a central whose descriptor leaves "Kód měny" empty sends "CZK" levels):
// the import goes on, and one line of the log names the levels.
TEST_F(ReferenceDataTest, PriceLevelsKeepTheirCurrencyAsTheCentralHasIt) {
    // The CentralFile constructor sets this key to CZK; without it the file names no home
    // currency.
    file.descriptor.erase({"Global", "Kód měny"});
    addMeans("EUR");
    file.addStore(1);
    file.addItem(1, 7, 5);
    // EU matches the payment means added above. MO and XY name currencies without one and belong
    // in the notice. ZA has no currency at all, so it is stored empty and not reported.
    const std::pair<const char*, const char*> levels[] = {
        {"MO", "CZK"}, {"EU", "EUR"}, {"XY", "XYZ"}, {"ZA", ""}};
    for (const auto& [code, currency] : levels) {
        MemTable& t = file.tables.mtExpHlad;
        t.append();
        t.field("Zkrat") = code;
        t.field("Nazev") = std::string("Hladina ") + code;
        t.field("Mena") = currency;
        t.post();
    }
    ASSERT_EQ(import(), 0) << log();
    const auto written = TableRows(agendaTable("SKSEZCEN"), "Zkrat");
    ASSERT_EQ(written.size(), 4u);
    // Keyed by code, so the check does not depend on the order in which the index returns the
    // levels.
    std::map<std::string, std::string> currencyOf;
    for (const auto& level : written) currencyOf[level.at("Zkrat")] = level.at("Mena");
    for (const auto& [code, currency] : levels) EXPECT_EQ(currencyOf[code], currency) << code;
    EXPECT_EQ(TableRows(agendaTable("SKSEZZAS")).size(), 1u) << "the stock was imported";
    // One notice naming the two levels, never shown.
    const std::string text = log();
    // The space after the last bracket proves that the list ends with XY and that neither EU nor
    // ZA follows.
    const std::size_t notice = text.find("Upozornění: cenové hladiny MO (CZK), XY (XYZ) ");
    EXPECT_NE(notice, std::string::npos) << text;
    // Searching on from just behind the first hit proves that the notice is not repeated for each
    // level.
    EXPECT_EQ(text.find("Upozornění: cenové hladiny", notice + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("Import nelze provést"), std::string::npos) << text;
    EXPECT_TRUE(ui.messages.empty());
}

// Opening MENYOBD is set to fail, so a result of 0 shows that the import did not try to open it.
TEST_F(ReferenceDataTest, PaymentMeansWithoutRatesNeverOpenTheRates) {
    addMeans("EUR");
    plan = {FailurePlan::Mode::Open, "MENYOBD"};
    ASSERT_EQ(import(), 0) << log();
    const auto means = TableRows(agendaTable("SZMJ"));
    ASSERT_EQ(means.size(), 1u);
    EXPECT_EQ(means[0].at("Popis"), "Měna EUR");
}

// The mirror case: opening SZMJ would fail, and the rate in the file must not be written without
// its payment means.
TEST_F(ReferenceDataTest, RatesWithoutPaymentMeansTouchNeitherTable) {
    addRate("EUR", 25);
    plan = {FailurePlan::Mode::Open, "SZMJ"};
    ASSERT_EQ(import(), 0) << log();
    EXPECT_TRUE(TableRows(agendaTable("MENYOBD")).empty());
}

// The first import inserts the rate of 25. The file's own row is then changed to 24.5 and imported
// again, and code and day must lead back to the same record.
TEST_F(ReferenceDataTest, TheSameRateTwiceUpdatesOneRecordKeyedByItsDay) {
    addMeans("EUR");
    addRate("EUR", 25);
    ASSERT_EQ(import(), 0) << log();
    // edit() works on the current row, so the table is moved to its only rate first.
    file.tables.mtExpPla3.first();
    file.tables.mtExpPla3.edit();
    file.tables.mtExpPla3.field("Kurz") = 24.5;
    file.tables.mtExpPla3.post();
    StockImport second;
    ASSERT_EQ(import(second), 0) << log();
    const auto rates = TableRows(agendaTable("MENYOBD"));
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].at("Datum"), "2024-01-01");
    EXPECT_EQ(rates[0].at("Kurz"), "24.5");
}

// The file's "mo" must find the shop's "MO", so the key is compared without regard to case;
// otherwise there would be two rows.
TEST_F(ReferenceDataTest, AKnownPriceLevelKeepsItsRecordAndGetsTheSlaveMark) {
    addRecord(agendaTable("SKSEZCEN"), {{"Zkrat", "MO"}, {"Nazev", "Stará"}, {"TypOp", 4}});
    MemTable& levels = file.tables.mtExpHlad;
    levels.append();
    levels.field("Zkrat") = "mo";
    levels.field("Nazev") = "Maloobchod";
    levels.field("Slev1") = 2.5;
    levels.field("SlaveMask") = 9;
    levels.post();
    file.descriptor[{"Export/Import", "Číslo slave"}] = "2";
    ASSERT_EQ(import(), 0) << log();
    const auto rows = TableRows(agendaTable("SKSEZCEN"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Nazev"), "Maloobchod");
    EXPECT_EQ(rows[0].at("Slev1"), "2.5");
    // The mark comes from the descriptor's slave number 2, not from the 9 in the file's row.
    EXPECT_EQ(rows[0].at("SlaveMask"), "2");
    // The shop's former 4 does not survive, although the file's row sets no TypOp.
    EXPECT_EQ(rows[0].at("TypOp"), "0");
}

TEST_F(ReferenceDataTest, AKnownAddressKeepsItsNumberANewOneGetsTheNext) {
    const std::string known = "{AAAAAAAA-2222-3333-4444-555555555555}";
    addRecord(agendaTable("ADRESARF"), {{"Cislo", 5}, {"Nazev", "Stará firma"}});
    {
        auto t = money::CreateTBFTable();
        ASSERT_EQ(t->Open(agendaTable("ADRESARF").string()), 0);
        // The first record is the right one only while the table holds a single address, so
        // address 9 is added after this block.
        t->First();
        t->SetGuidField("GUID", *money::Guid::parse(known));
        ASSERT_EQ(t->Post(), 0);
    }
    addRecord(agendaTable("ADRESARF"), {{"Cislo", 9}, {"Nazev", "Jiná"}});
    addAddressGroup();
    // The new address comes before the known one, so a match by position would be noticed.
    addAddress("{bbbbbbbb-2222-3333-4444-555555555555}", "Nová firma");
    addAddress(known, "Přejmenovaná firma");
    ASSERT_EQ(import(), 0) << log();
    const auto rows = TableRows(agendaTable("ADRESARF"), "Cislo");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("Cislo"), "5");
    EXPECT_EQ(rows[0].at("Nazev"), "Přejmenovaná firma");
    EXPECT_EQ(rows[0].at("PlatceDPH"), "1");
    // The highest number is 9, so the new address gets 10; the unused 6 to 8 are not filled.
    EXPECT_EQ(rows[2].at("Cislo"), "10");
    // The file gave this GUID in lower case; it reads back in upper case.
    EXPECT_EQ(rows[2].at("GUID"), "{BBBBBBBB-2222-3333-4444-555555555555}");
    const auto groups = TableRows(agendaTable("ADSKUP"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("FlagSlave"), "0");
}

// The file has an address but no group, so the address is not taken over. The read-only setting
// still reaches group 3, which the shop made itself.
TEST_F(ReferenceDataTest, WithoutGroupsTheAddressBookStaysButEveryGroupGetsTheReadOnlyMark) {
    addRecord(agendaTable("ADSKUP"), {{"Skupina", 3}, {"Nazev", "Naše"}, {"ReadOnly", false}});
    addAddress("{bbbbbbbb-2222-3333-4444-555555555555}", "Nová firma");
    file.values.addressesReadOnly = true;
    ASSERT_EQ(import(), 0) << log();
    EXPECT_TRUE(TableRows(agendaTable("ADRESARF")).empty());
    const auto groups = TableRows(agendaTable("ADSKUP"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("ReadOnly"), "1");
}

// The test adds nothing to the file, so the group can only come from the import itself.
TEST_F(ReferenceDataTest, AnEmptyGroupTableGetsTheDefaultGroup) {
    ASSERT_EQ(import(), 0) << log();
    const auto groups = TableRows(agendaTable("ADSKUP"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("Skupina"), "0");
    EXPECT_EQ(groups[0].at("Zkratka"), "Nezařazeno");
    EXPECT_EQ(groups[0].at("Nazev"), "Nezařazeno");
    EXPECT_EQ(groups[0].at("ReadOnly"), "0");
}

}  // namespace
}  // namespace velorin::shop::test
