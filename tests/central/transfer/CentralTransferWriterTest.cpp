// The central-to-shop transfer file written for a real agenda: descriptor,
// message, archive (read by Info-ZIP and by our own reader), the card's
// counters, and the failures that must leave the counters alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "TransferTestAgenda.h"
#include "bridge/transfer/TransferDescriptor.h"
#include "central/transfer/CentralTransferWriter.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/text/Codec.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// Runs CentralTransferWriter against a test agenda and checks what it leaves behind: the
// descriptor and message in the temporary folder, the archive in the last export folder, and the
// export number on the shop's card. This function stands in for the clock, so dates and times in
// the results are fixed at 7 March 2016, 14:05:09. A test adds a shop, calls write() and then
// reads the files back. The failure tests break one step at a time and check that the card's
// number has not moved, in memory or on disk.
double writingTime() {
    return DateNumbers::combine(*DateNumbers::fromDate(2016, 3, 7),
                                *DateNumbers::fromTime(14, 5, 9));
}

// The lines of a windows-1250 text file, without their CR LF.
std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> result;
    const std::string text = fromWin1250(TransferTestAgenda::readFile(file));
    std::size_t start = 0;
    // Text that ends in CR LF yields no empty last line, and a last line without one is still
    // kept. For "a\r\nb" the first pass takes "a" and moves to 3; the second finds no line end,
    // takes "b" and leaves start past the end.
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        result.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

class CentralTransferWriterTest : public ::testing::Test {
  protected:
    Outcome write(bool sendMessage = true, const std::string& message = "") {
        CentralTransferWriter writer(writingTime);
        // Leftovers are removed before writing, so when a test writes twice, the second result
        // can't be mistaken for files of the first.
        CentralTransferWriter::DeleteRunFiles(agenda.context);
        return writer.Write(agenda.context, agenda.registry, sendMessage, message, tables,
                            moneyTables, agenda.reporter, RegionalFormats::czech());
    }

    fs::path temp() const { return agenda.context.tempFolder; }
    fs::path lastFile() const { return fs::path(agenda.context.lastExportFolder) / "EXPFILE.S3C"; }

    // PoslIDExp in memory and in the saved registry.
    std::pair<int, int> lastExportNumbers() {
        // A second registry is loaded from the agenda folder, so its number comes from disk and
        // shows whether the card was really saved. Shop 1 is selected here, so tests that use this
        // helper must add their shop under number 1.
        ShopRegistry saved(agenda.context.agendaFolder, agenda.reporter);
        EXPECT_EQ(saved.Load(), Outcome::Done);
        EXPECT_TRUE(saved.SelectShop(1));
        return {agenda.registry.mtProdejny().current().asInteger("PoslIDExp"),
                saved.mtProdejny().current().asInteger("PoslIDExp")};
    }

    TransferTestAgenda agenda;
    CentralToShopTables tables;
    MoneyTableSet moneyTables{3};
};

TEST_F(CentralTransferWriterTest, WritesTheDescriptorInOrderWithTheExpandedSeries) {
    // The last argument is the card's last export number: 3 here, so the descriptor must carry
    // IDPrenosu=4. The pattern PA#YY# becomes PA16 for the year 2016.
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
    ASSERT_EQ(write(true, "Dobrý den,\nnové ceny."), Outcome::Done) << agenda.reporter.logText();

    const std::vector<std::string> expected = {
        "[MAIN]",
        "Typ=CEN>PROD",
        "IDPrenosu=4",
        "IDProdejny=1",
        "DatPrenosu=7.3.2016",
        "CasPrenosu=14:05:09",
        "NazevProdejny=Prodejna Brno",
        "IDVer=5",
        "Zprava=1",
        "MetodaExp=",
        std::string("GUIDCentraly=") + kCentralGuid,
        "ProgramVer=2.04",
        "Kontrola=1",
        "ZakEditAdr=0",
        "SkladDoMinusu=1",
        "[SETTING]",
        "PrefixCR=\"PA16;\"",
        "NulyCR=-1;",
        "PocMistCR=5;",
        "NazevCR=Prodejky prodejny A 2016;",
        "[Global]",
    };
    const auto written = lines(temp() / "Prenos.def");
    // This has to stop the test when lines are missing, because the range built next would
    // otherwise run past the end of `written`.
    ASSERT_GE(written.size(), expected.size());
    // Just the opening lines are compared exactly, up to the [Global] header; values after it are
    // looked up by key below.
    EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + expected.size()),
              expected);

    IniFile descriptor(temp() / "Prenos.def", RegionalFormats::czech());
    EXPECT_EQ(descriptor.ReadString("Global", "Účetní rok", "?"), "2016");
    EXPECT_EQ(descriptor.ReadString("Global", "Plátce DPH", "?"), "1");
    EXPECT_EQ(descriptor.ReadString("Global", "Kód měny", "?"), "CZK");
    // The default "?" tells an empty value from a missing key: a key that was not there would give
    // "?", so "" together with ValueExists means the key is written with nothing after it.
    EXPECT_EQ(descriptor.ReadString("Global", "Vést Intrastat", "?"), "");
    EXPECT_TRUE(descriptor.ValueExists("Global", "Vést Intrastat"));
    EXPECT_EQ(descriptor.ReadString("Účetnictví", "Sklad_ZaokDPHProd", "?"), "2");
    EXPECT_EQ(descriptor.ReadString("Účetnictví", "Sklad/Prodejka_PoplatkyAuto", "?"), "");
    EXPECT_EQ(descriptor.ReadString("Údaje o firmě", "IČO", "?"), "12345678");
    EXPECT_EQ(descriptor.ReadString("Údaje o firmě", "DIČ", "?"), "CZ12345678");
    EXPECT_EQ(descriptor.ReadString("Export/Import", "Číslo slave", "?"), "1");
    std::vector<std::string> sections;
    descriptor.ReadSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"MAIN", "SETTING", "Global", "Účetnictví",
                                                  "Údaje o firmě", "Export/Import"}));

    // The message given to write() has a bare line feed and no line end at its close; the file has
    // CR LF in both places and is encoded in windows-1250.
    EXPECT_EQ(TransferTestAgenda::readFile(temp() / "zprava.txt"),
              toWin1250("Dobrý den,\r\nnové ceny.\r\n"));
}

TEST_F(CentralTransferWriterTest, SeveralSeriesFollowTheCardOrderAndTheSlaveNumberIsKept) {
    agenda.context.slaveNumber = 7;
    // PC stands before PB on the card, so a writer that sorted the series would fail here. The
    // lower-case #yy# must expand as well, PB16 has no placeholder and is taken as it stands, and
    // the last series has no closing semicolon.
    agenda.addShop(1, "Prodejna Brno", "PC#yy#;PB16", 0);
    ASSERT_EQ(write(), Outcome::Done) << agenda.reporter.logText();
    const std::string text = fromWin1250(TransferTestAgenda::readFile(temp() / "Prenos.def"));
    // The four lists run in parallel: the first entry of each belongs to PC16, the second to PB16.
    // Each list ends with a semicolon even though the card's does not.
    EXPECT_NE(text.find("[SETTING]\r\nPrefixCR=\"PC16;PB16;\"\r\nNulyCR=-1;-1;\r\n"
                        "PocMistCR=5;5;\r\nNazevCR=Prodejky prodejny C 2016;Prodejky prodejny B "
                        "2016;\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Export/Import]\r\nČíslo slave=7\r\n"), std::string::npos);
}

TEST_F(CentralTransferWriterTest, TheArchiveHoldsTheTwelveEntriesInOrderWithoutFolders) {
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
    tables.mtExpSkl.append();
    tables.mtExpSkl.field("IDSkladu") = FieldValue(std::int32_t{1});
    tables.mtExpSkl.field("Nazev") = FieldValue(std::string("Hlavní sklad"));
    tables.mtExpSkl.post();
    ASSERT_EQ(write(false, "nic"), Outcome::Done) << agenda.reporter.logText();

    QProcess unzip;
    // With -Z1 unzip prints bare entry names, one per line and in archive order, so the comparison
    // below covers order and the absence of folders. The program has to be installed where the
    // test runs.
    unzip.start("unzip", {"-Z1", QString::fromStdString(lastFile().string())});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    const QStringList listed =
        QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(listed, (QStringList{"ImpPopl.dat", "ImpSady.dat", "ImpSkl.dat", "ImpSkup.dat",
                                   "ImpZas.dat", "ImpPla2.dat", "ImpPla3.dat", "ImpAdr.dat",
                                   "ImpASkup.dat", "ImpHlad.dat", "Prenos.def", "zprava.txt"}));

    const TransferArchive archive(lastFile());
    // The shop's side has its own names: rows put into mtExpSkl come back from the entry
    // ImpSkl.dat.
    const MemTable stores = MemTable::fromBuffer(archive.read("ImpSkl.dat"));
    EXPECT_EQ(stores.layout(), transfer::centralToShop::expSkl().layout);
    ASSERT_EQ(stores.recordCount(), 1u);
    EXPECT_EQ(stores.current().asString("Nazev"), "Hlavní sklad");
    // A table without records is still packed, as an entry that loads to an empty table.
    EXPECT_TRUE(MemTable::fromBuffer(archive.read("ImpAdr.dat")).isEmpty());
    // No message: the switch says 0 and the file is empty even with memo text.
    EXPECT_EQ(archive.read("zprava.txt"), "");
    const std::string descriptor = fromWin1250(archive.read("Prenos.def"));
    EXPECT_NE(descriptor.find("\r\nZprava=0\r\n"), std::string::npos);
    // The archive is the file that was built in the temporary folder.
    EXPECT_EQ(TransferTestAgenda::readFile(lastFile()),
              TransferTestAgenda::readFile(temp() / "~exp.tmp"));
}

TEST_F(CentralTransferWriterTest, TheCardCountsTheFileOnlyOnceItHasBeenCopied) {
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
    ASSERT_EQ(write(), Outcome::Done) << agenda.reporter.logText();
    EXPECT_EQ(lastExportNumbers(), std::make_pair(4, 4));
    const Record card = agenda.registry.mtProdejny().current();
    // The card's text pads day and month to two digits and drops the seconds, unlike the
    // descriptor's 7.3.2016 and 14:05:09.
    EXPECT_EQ(card.asString("PoslExport"), "07.03.2016 14:05 hod");
    // Only a delivery moves the changes-only date; the writer reports it.
    EXPECT_DOUBLE_EQ(card.asFloat("PoslExpDat"), 0);

    // The next file carries the next number.
    ASSERT_EQ(write(), Outcome::Done);
    // The position must equal the length of the first two lines, 8 + 14 = 22 bytes, so this checks
    // both the number 5 and its place as the third line. If the text were missing, find would
    // return npos and the comparison would fail.
    EXPECT_EQ(TransferArchive(lastFile()).read("Prenos.def").find("IDPrenosu=5"),
              toWin1250("[MAIN]\r\nTyp=CEN>PROD\r\n").size());
    EXPECT_EQ(lastExportNumbers(), std::make_pair(5, 5));
}

TEST_F(CentralTransferWriterTest, AMissingSeriesStopsBeforeAnythingIsPacked) {
    // PA16 exists in the agenda and XX16 does not, so the search fails at the second series, after
    // a first one was found.
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;XX#YY#;", 3);
    ASSERT_EQ(write(), Outcome::Failed);
    ASSERT_FALSE(agenda.ui.messages.empty());
    EXPECT_EQ(agenda.ui.messages.back().text,
              "V Money nebyla nalezena číselná řada \"XX16\", která je přiřazena vybrané "
              "prodejně. Tlačítkem [Opravit] nastavte jinou číselnou řadu pro prodejky.");
    EXPECT_EQ(agenda.ui.messages.back().type, MessageBoxType::Error);
    EXPECT_TRUE(agenda.reporter.errorFlag());
    IniFile descriptor(temp() / "Prenos.def");
    EXPECT_TRUE(descriptor.SectionExists("MAIN"));
    // [MAIN] is already on disk when the series are looked up, but nothing of [SETTING] is
    // written, not even for the PA16 that was found.
    EXPECT_FALSE(descriptor.SectionExists("SETTING"));
    EXPECT_FALSE(descriptor.SectionExists("Global"));
    EXPECT_FALSE(fs::exists(temp() / "~exp.tmp"));
    EXPECT_FALSE(fs::exists(lastFile()));
    EXPECT_EQ(lastExportNumbers(), std::make_pair(3, 3));
}

TEST_F(CentralTransferWriterTest, ATemporaryFolderThatCannotBeWrittenFailsWithItsPath) {
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
    // A "folder" below a plain file: nothing can be created in it, even by root.
    TransferTestAgenda::writeFile(agenda.root / "plain", "x");
    agenda.context.tempFolder = (agenda.root / "plain" / "Temp").string() + "/";
    // write() also calls DeleteRunFiles on this impossible folder, so the cleanup has to get
    // through without throwing for the failure to come from Write.
    ASSERT_EQ(write(), Outcome::Failed);
    ASSERT_FALSE(agenda.ui.messages.empty());
    EXPECT_EQ(agenda.ui.messages.back().text,
              "Nelze přepsat soubor " + (temp() / "Prenos.def").string());
    EXPECT_FALSE(fs::exists(lastFile()));
    EXPECT_EQ(lastExportNumbers(), std::make_pair(3, 3));
}

TEST_F(CentralTransferWriterTest, AVanishedLastExportFolderKeepsTheCountersAndTheOldCopy) {
    agenda.addShop(1, "Prodejna Brno", "PA#YY#;", 3);
    // The temporary folder is intact, so the archive can still be built and the failure comes at
    // the copy; the message therefore names both ends of it.
    fs::remove_all(agenda.context.lastExportFolder);
    ASSERT_EQ(write(), Outcome::Failed);
    ASSERT_FALSE(agenda.ui.messages.empty());
    EXPECT_EQ(agenda.ui.messages.back().text, "Při kopírování z " + (temp() / "~exp.tmp").string() +
                                                  " na " + lastFile().string() + " došlo k chybě.");
    // The number stays at 3 in memory too, so the next successful run would use 4 again and leave
    // no gap.
    EXPECT_EQ(lastExportNumbers(), std::make_pair(3, 3));

    // A folder that exists again but refuses the new file (here: a folder
    // stands where the file goes) leaves what was there and no part file.
    fs::create_directories(lastFile());
    // This second run fails although the folder is back, because a file can't replace the
    // directory that bears its name.
    ASSERT_EQ(write(), Outcome::Failed);
    EXPECT_TRUE(fs::is_directory(lastFile()));
    // The one entry is the directory created above; a leftover from an unfinished copy would make
    // it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(agenda.context.lastExportFolder),
                            fs::directory_iterator()),
              1);
    EXPECT_EQ(lastExportNumbers(), std::make_pair(3, 3));
}

TEST_F(CentralTransferWriterTest, RunFilesOfAnEarlierRunGoInAnyLetterCase) {
    // On a file system that tells letter case apart, Zprava.txt and zprava.txt are two files, so
    // the cleanup can't stop after the first match for a name.
    const std::vector<std::string> old = {"IMPSKL.DAT", "impzas.dat", "ImpASkup.dat", "PRENOS.DEF",
                                          "Zprava.txt", "zprava.txt", "~exp.tmp"};
    for (const auto& name : old) {
        TransferTestAgenda::writeFile(temp() / name, "old");
    }
    // This file isn't one of the run's own, so the cleanup must leave it; a cleanup that emptied
    // the folder would fail the test.
    TransferTestAgenda::writeFile(temp() / "tmp1.s3p", "keep");
    CentralTransferWriter::DeleteRunFiles(agenda.context);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp())) {
        left.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, which doesn't matter here because a single name is
    // expected.
    EXPECT_EQ(left, std::vector<std::string>{"tmp1.s3p"});
}

}  // namespace
}  // namespace velorin::central::test
