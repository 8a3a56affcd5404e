// The central's unattended import of a shop file whose number the card has
// passed, through the bridge's operations and the real `mons3`: a file that
// came late (12 booked, then 11), or one whose receipts an earlier run left
// out, books what Money does not hold yet and says so; a file all of whose
// documents Money holds is no new file.
#include <gtest/gtest.h>

#include <filesystem>

#include "SalesImportAgenda.h"
#include "SalesTestTables.h"
#include "central/operations/CentralBridgeOperations.h"
#include "central/transfer/ShopFileReader.h"
#include "common/archive/TransferArchive.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOnlyWhatIsMissing = "importují se pouze doklady, které v Money dosud nejsou";

class PassedTransferNumberTest : public ::testing::Test {
  protected:
    void SetUp() override {
        agenda.reporter.setAutomaticMode(true);
        operations = std::make_unique<CentralBridgeOperations>(
            agenda.context, agenda.reporter, agenda.moneyTables, RegionalFormats::czech());
        ASSERT_EQ(operations->loadShopRegistry(), Outcome::Done);
    }

    // The shop file as the shop delivers it, packed.
    fs::path shopFile(transfer::ShopToCentralTables& tables, int transferNumber) {
        agenda.writeShopFile(tables, transferNumber);
        std::vector<fs::path> members;
        for (const char* name :
             {"ExpDokl.dat", "ExpPla1.dat", "ExpPla2.dat", "ExpPla3.dat", "ExpPol.dat",
              "ExpSkl.dat", "ExpAdr.dat", "KontrDokl.dat", "Prenos.def", "zprava.txt"}) {
            members.push_back(fs::path(agenda.context.tempFolder) / name);
        }
        const fs::path file = agenda.root / ("PRENOS" + std::to_string(transferNumber) + ".S3P");
        TransferArchive::pack(file, members);
        for (const fs::path& member : members) {
            fs::remove(member);
        }
        return file;
    }

    // Preview, checks and run as the automatic driver goes through them.
    Outcome importUnattended(const fs::path& file) {
        agenda.reporter.setErrorFlag(false);
        agenda.ui.clearRecords();
        if (operations->prepareImport(file.string()) != Outcome::Done) {
            return Outcome::Failed;
        }
        if (const Outcome checked = operations->checkImport(); checked != Outcome::Done) {
            return checked;
        }
        ImportFileChoice choice;
        choice.importFile = file.string();
        return operations->runImport(choice);
    }

    int lastImported() {
        EXPECT_TRUE(operations->registry().SelectShop(1));
        return operations->registry().mtProdejny().current().asInteger("PoslIDImp");
    }

    SalesImportAgenda agenda;
    std::unique_ptr<CentralBridgeOperations> operations;
};

TEST_F(PassedTransferNumberTest, AnOlderFileThatCameLateIsBooked) {
    transfer::ShopToCentralTables eleven, twelve;
    AddReceipt(eleven, 1, "PA160001", 11, 100, 1, 2);
    AddCashDocument(eleven, 2, "PP160001", 21, "PP16", 1, 500);
    AddReceipt(twelve, 1, "PA160002", 12, 50, 2, 1);
    const fs::path file11 = shopFile(eleven, 11);
    const fs::path file12 = shopFile(twelve, 12);

    ASSERT_EQ(importUnattended(file12), Outcome::Done) << agenda.reporter.logText();
    EXPECT_EQ(lastImported(), 12);
    const std::string log12 = agenda.reporter.logText();

    ASSERT_EQ(importUnattended(file11), Outcome::Done) << agenda.reporter.logText();
    EXPECT_FALSE(agenda.reporter.errorFlag());
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 2);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 1);
    EXPECT_EQ(lastImported(), 12);  // never lowered
    const std::string log = agenda.reporter.logText().substr(log12.size());
    EXPECT_NE(log.find("Přenosový soubor číslo 11 již byl importován nebo přišel opožděně (číslo "
                       "naposledy načteného přenosu: 12) - importují se pouze doklady, které v "
                       "Money dosud nejsou (2 z 2)."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find(kNoNewShopFile), std::string::npos) << log;
    EXPECT_TRUE(agenda.ui.questions.empty());

    // Both again: Money holds every document of each, nothing is left.
    for (const fs::path& file : {file11, file12}) {
        SCOPED_TRACE(file.filename().string());
        const std::size_t before = agenda.reporter.logText().size();
        EXPECT_EQ(importUnattended(file), Outcome::Failed);
        EXPECT_TRUE(agenda.reporter.errorFlag());
        const std::string again = agenda.reporter.logText().substr(before);
        EXPECT_NE(again.find(kNoNewShopFile), std::string::npos) << again;
        EXPECT_EQ(again.find(kOnlyWhatIsMissing), std::string::npos) << again;
        // Nothing to leave out is listed where nothing is booked.
        EXPECT_EQ(again.find("Seznam dokladů, které importní funkce vynechá:"), std::string::npos);
        ASSERT_FALSE(agenda.ui.protocols.empty());
        EXPECT_EQ(agenda.ui.protocols.back().kind, LogKind::Information);
    }
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 2);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 1);
}

// The import of file 3 counted, but Money left a receipt out (the shop
// corrected it and sent the same file again): the receipt is booked, the
// rest stays as it is.
TEST_F(PassedTransferNumberTest, TheSameFileAgainBooksTheReceiptsMoneyLeftOut) {
    transfer::ShopToCentralTables first;
    AddReceipt(first, 1, "PA160001", 11, 100, 1, 2);
    addRow(first.mtExpDokl, {{"ID", 2},
                             {"Doklad", "PA160002"},
                             {"Cislo", 12},
                             {"Typ", "P"},
                             {"Celkem", 50.0},
                             {"Datum", 42728.0}});  // no lines: Money refuses it
    AddCashDocument(first, 3, "PP160001", 21, "PP16", 1, 500);
    ASSERT_EQ(importUnattended(shopFile(first, 3)), Outcome::Done) << agenda.reporter.logText();
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 1);
    EXPECT_EQ(lastImported(), 3);

    transfer::ShopToCentralTables again;
    AddReceipt(again, 1, "PA160001", 11, 100, 1, 2);
    AddReceipt(again, 2, "PA160002", 12, 50, 2, 1);
    AddCashDocument(again, 3, "PP160001", 21, "PP16", 1, 500);
    const std::size_t before = agenda.reporter.logText().size();
    ASSERT_EQ(importUnattended(shopFile(again, 3)), Outcome::Done) << agenda.reporter.logText();
    const std::string log = agenda.reporter.logText().substr(before);
    EXPECT_NE(log.find(std::string(kOnlyWhatIsMissing) + " (1 z 3)."), std::string::npos) << log;
    EXPECT_NE(log.find("PA160001 - doklad již existuje v seznamu skladových dokladů"),
              std::string::npos)
        << log;
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 2);
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZPOL"), 2);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 1);
    EXPECT_FALSE(operations->importProtocol().errorsFound);
    EXPECT_EQ(lastImported(), 3);
}

// With a person there the question stays: No books nothing.
TEST_F(PassedTransferNumberTest, AnInteractiveImportStillAsks) {
    agenda.reporter.setAutomaticMode(false);
    transfer::ShopToCentralTables t;
    AddReceipt(t, 1, "PA160001", 11, 100, 1, 2);
    const fs::path file = shopFile(t, 2);
    ShopRegistry& registry = operations->registry();
    ASSERT_TRUE(registry.SelectShop(1));
    registry.mtProdejny().edit();
    registry.mtProdejny().field("PoslIDImp") = FieldValue(std::int32_t{5});
    registry.mtProdejny().post();
    ASSERT_EQ(registry.Save(), Outcome::Done);
    agenda.ui.queueAnswer(false);
    ASSERT_EQ(operations->prepareImport(file.string()), Outcome::Done);
    EXPECT_EQ(operations->checkImport(), Outcome::Failed);
    ASSERT_EQ(agenda.ui.questions.size(), 1u);
    EXPECT_NE(agenda.ui.questions[0].text.find(
                  "Načítáte přenosový soubor, který již byl v minulosti pravděpodobně importován."),
              std::string::npos);
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 0);
}

}  // namespace
}  // namespace velorin::central::test
