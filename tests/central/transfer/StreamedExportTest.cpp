// The stock export written as it reads (the big tables straight into their
// files) against the same export filled whole in memory, on one agenda: the
// ten table files and the packed archive must be the same to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "TransferTestAgenda.h"
#include "accounting/TBFTable.h"
#include "bridge/transfer/TransferDescriptor.h"
#include "central/export/StockExport.h"
#include "central/transfer/CentralTransferWriter.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/TransferTables.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// A fixed clock handed to CentralTransferWriter. With the real time the two runs could write
// different dates or times into the descriptor, and the archives would no longer match byte for
// byte.
double writingTime() {
    return DateNumbers::combine(*DateNumbers::fromDate(2016, 3, 7),
                                *DateNumbers::fromTime(14, 5, 9));
}

// The archive with the members' modification times blanked: they are the
// files' times, which differ between two runs.
std::string withoutTimes(std::string zip) {
    // Reads a little-endian number. The casts stop bytes from 0x80 up from being sign-extended,
    // and at() throws at the end of the text instead of reading past it.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip.at(at)) |
                                        static_cast<unsigned char>(zip.at(at + 1)) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::size_t at = 0;
    // Each step skips the fixed 30 bytes, the name, the extra field and the packed data: a 10-byte
    // name without extra field and 200 packed bytes give 30 + 10 + 0 + 200 = 240. This needs the
    // packed size in the local header, not in a record after the data.
    while (u32(at) == 0x04034b50) {  // local headers, sizes given in them
        // Four bytes are replaced by four, so later offsets stay valid.
        zip.replace(at + 10, 4, 4, '\0');
        at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18);
    }
    while (u32(at) == 0x02014b50) {  // the central directory
        zip.replace(at + 12, 4, 4, '\0');
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    // Also proves the two walks: a wrong length anywhere before would miss this signature, and
    // some times might have been left in place.
    EXPECT_EQ(u32(at), 0x06054b50u) << "the archive ends in its end record";
    return zip;
}

struct Exported {
    std::map<std::string, std::string> files;  // table file name -> bytes
    std::string archive;
    std::size_t items = 0;  // as the result text counts them
    // Rows still held by mtExpZas after the export, as opposed to the rows counted for the result.
    std::size_t itemsInMemory = 0;
};

struct Case {
    const char* what;
    std::vector<int> stores;
    bool addresses;
    bool lastPurchasePrice;
    const char* level;
    int deletedCard;  // 0: none
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's description
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class StreamedExportTest : public ::testing::TestWithParam<Case> {
  protected:
    // 3 stores of 1,500 cards: the stock items go to their file in several pieces.
    TransferTestAgenda agenda{money::ConfigForm::Ini, 3, 1500, 40};
    MoneyTableSet moneyTables{3};

    // The options of the case go into the shop's card, from which the export takes them, and the
    // registry is saved before the test body runs. A failed ASSERT here keeps the body from
    // running at all.
    void SetUp() override {
        agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
        agenda.context.automaticMode = true;
        agenda.reporter.setAutomaticMode(true);
        const Case& c = GetParam();
        MemTable& card = agenda.registry.mtProdejny();
        card.edit();
        card.field("ExpAdrFirem") = c.addresses;
        card.field("ExpPoslNC") = c.lastPurchasePrice;
        // An empty level also switches KopieCH off, so the flag and CenHlad always agree.
        card.field("KopieCH") = std::string(c.level).size() > 0;
        card.field("CenHlad") = std::string(c.level);
        card.post();
        ASSERT_EQ(agenda.registry.Save(), Outcome::Done);
        // Removes one stock card from the agenda's own table. The index has to be chosen before
        // Seek, and Seek has to find the card before Delete, which works on the current record.
        if (c.deletedCard != 0) {
            auto t = money::CreateTBFTable();
            ASSERT_EQ(t->Open(agenda.context.agendaFolder + "SKKMKART"), money::kStatusOk);
            ASSERT_EQ(t->SetIndex("Cislo"), money::kStatusOk);
            ASSERT_EQ(t->Seek(money::Variant(c.deletedCard)), money::kStatusFound);
            t->Delete();
            t->Close();
        }
    }

    Exported exportOnce(bool stream) {
        const Case& c = GetParam();
        // The same file number for both runs.
        MemTable& card = agenda.registry.mtProdejny();
        card.edit();
        card.field("PoslIDExp") = 3;
        card.post();
        MemTable filter(StoreFilterLayout());
        for (int store : c.stores) {
            filter.append();
            filter.field("Cislo") = store;
            filter.field("Nazev") = "Sklad " + std::to_string(store);
            filter.post();
        }
        // Clears the files of the run before, so that whatever is read below was written by this
        // run.
        CentralTransferWriter::DeleteRunFiles(agenda.context);
        CentralToShopTables tables;
        // The only setting in which the two runs differ.
        tables.stream = stream;
        Exported out;
        EXPECT_EQ(StockExport().FillTables(agenda.context, card.current(), filter, {}, tables,
                                           moneyTables, agenda.reporter),
                  Outcome::Done)
            << agenda.reporter.logText();
        CentralTransferWriter writer(writingTime);
        EXPECT_EQ(writer.Write(agenda.context, agenda.registry, false, "", tables, moneyTables,
                               agenda.reporter, RegionalFormats::czech()),
                  Outcome::Done)
            << agenda.reporter.logText();
        const fs::path temp = agenda.context.tempFolder;
        for (const auto* table : transfer::centralToShop::tablesInArchiveOrder())
            out.files[table->fileName] = TransferTestAgenda::readFile(temp / table->fileName);
        out.archive = withoutTimes(TransferTestAgenda::readFile(temp / kPackedFileName));
        // Taken through tables, because after a streamed run the table itself holds no rows and
        // its own count would be 0.
        out.items = tables.recordCount(tables.mtExpZas);
        out.itemsInMemory = tables.mtExpZas.recordCount();
        return out;
    }
};

TEST_P(StreamedExportTest, WritesTheSameFilesAsTheWholeTables) {
    const Exported whole = exportOnce(false);
    const Exported streamed = exportOnce(true);
    // Two empty archives would compare equal, so the comparison first needs proof that there is
    // something to compare.
    ASSERT_FALSE(whole.archive.empty());
    EXPECT_GT(whole.items, 1024u);
    EXPECT_EQ(streamed.items, whole.items);
    EXPECT_EQ(streamed.itemsInMemory, 0u);  // never held whole
    for (const auto& [name, bytes] : whole.files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(streamed.files.at(name).size(), bytes.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files; the
        // size check above gives the first hint.
        EXPECT_TRUE(streamed.files.at(name) == bytes);
    }
    EXPECT_EQ(streamed.archive.size(), whole.archive.size());
    EXPECT_TRUE(streamed.archive == whole.archive);
}

// The second case leaves out the middle store and all options. The third deletes card 7, so both
// ways of writing must treat a missing card alike.
const Case kCases[] = {
    {"everything", {1, 2, 3}, true, true, "MO", 0},
    {"two stores without addresses", {1, 3}, false, false, "", 0},
    {"a missing card", {1, 2}, true, false, "MO", 7},
};

INSTANTIATE_TEST_SUITE_P(Exports, StreamedExportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, so "a
                             // missing card" becomes "a_missing_card".
                             std::string name = param.param.what;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace velorin::central::test

namespace velorin::central::test {
namespace {

TEST(StreamedExportFailure, AStockFileThatCannotBeWrittenEndsTheExportWithItsPath) {
    TransferTestAgenda agenda{money::ConfigForm::Ini, 1, 30, 2};
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
    agenda.context.automaticMode = true;
    agenda.reporter.setAutomaticMode(true);
    // A "folder" below a plain file: nothing can be created in it, even by root.
    TransferTestAgenda::writeFile(agenda.root / "plain", "x");
    agenda.context.tempFolder = (agenda.root / "plain" / "Temp").string() + "/";
    MemTable filter(StoreFilterLayout());
    filter.append();
    filter.field("Cislo") = 1;
    filter.post();
    CentralToShopTables tables;
    // With streaming the stock file is opened while the tables are being filled, so the failure
    // must come from FillTables, before any archive is written.
    tables.stream = true;
    MoneyTableSet moneyTables{3};
    EXPECT_EQ(StockExport().FillTables(agenda.context, agenda.registry.mtProdejny().current(),
                                       filter, {}, tables, moneyTables, agenda.reporter),
              Outcome::Failed);
    const std::string log = agenda.reporter.logText();
    EXPECT_NE(log.find("Nastala chyba při ukládání souboru"), std::string::npos) << log;
    EXPECT_NE(log.find((fs::path(agenda.context.tempFolder) / "ImpZas.dat").string()),
              std::string::npos)
        << log;
    // The failed file must not be listed as written, and the tables opened for reading must be
    // closed again although the export ended early.
    EXPECT_TRUE(tables.written.empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(moneyTables[i].IsOpen());
}

}  // namespace
}  // namespace velorin::central::test
