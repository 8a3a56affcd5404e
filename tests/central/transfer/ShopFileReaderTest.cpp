// Reading shop files on the central: unpacking, the descriptor with its
// direction and GUID checks, and the sequence and version check. The shop
// files are built here with the archive, the INI file and the table file.
#include <gtest/gtest.h>

#include "TransferTestAgenda.h"
#include "central/transfer/ShopFileReader.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/text/Codec.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferTables.h"
#include "support/ToolRun.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// The defaults describe a file that the central accepts: right direction, its own GUID, format
// version 5, descriptor present. A test overrides just the member it wants wrong, so a refusal can
// be traced to that one difference.
struct ShopFile {
    std::string typ = "PROD>CEN";
    int number = 6;
    std::string guid = kCentralGuid;
    int version = 5;
    bool withDescriptor = true;
    // Another member and its content, added after the message.
    std::string extraName;
    std::string extraBytes;
};

// The tests share one path: build() writes a shop file under agenda.root, the unpacking puts its
// members into agenda.context.tempFolder, and the descriptor is then read from that folder.
// Messages and questions end up in agenda.ui, the log and the error flag in agenda.reporter.
class ShopFileReaderTest : public ::testing::Test {
  protected:
    // Builds a shop file in its own folder and returns its path.
    fs::path build(const ShopFile& shop) {
        // The counter gives every call its own folder (shop1, shop2 and so on), so a test that
        // builds several files in a loop never packs members left from an earlier round.
        const fs::path folder = agenda.root / ("shop" + std::to_string(++built));
        fs::create_directories(folder);
        std::vector<fs::path> entries;
        // Every table of the shop direction is written, empty except for one row in ExpDokl.dat.
        // That single row lets a test prove that table contents, and not just file names, came
        // through the archive.
        for (const auto* table : transfer::shopToCentral::tablesInArchiveOrder()) {
            MemTable rows = table->create();
            if (table->fileName == "ExpDokl.dat") {
                rows.append();
                rows.field(0) = FieldValue(std::int32_t{1});
                rows.post();
            }
            rows.saveToFile(folder / table->fileName);
            entries.push_back(folder / table->fileName);
        }
        // The lifetime of ini ends with this block, before the folder is packed, so the result
        // does not depend on when IniFile writes its keys to disk.
        if (shop.withDescriptor) {
            IniFile ini(folder / "Prenos.def", RegionalFormats::czech());
            ini.WriteString("MAIN", "Typ", shop.typ);
            ini.WriteInteger("MAIN", "IDPrenosu", shop.number);
            ini.WriteInteger("MAIN", "IDProdejny", 1);
            ini.WriteString("MAIN", "DatPrenosu", "24.12.2016");
            ini.WriteString("MAIN", "CasPrenosu", "18:30:05");
            ini.WriteString("MAIN", "NazevProdejny", "Prodejna Brno");
            ini.WriteInteger("MAIN", "IDVer", shop.version);
            ini.WriteBool("MAIN", "Zprava", true);
            ini.WriteString("MAIN", "MetodaExp", "všechny dosud neexportované prodejky");
            ini.WriteString("MAIN", "GUIDCentraly", shop.guid);
            ini.WriteString("MAIN", "ProgramVer", "2.01");
            ini.WriteBool("MAIN", "Kontrola", true);
            entries.push_back(folder / "Prenos.def");
        }
        // The message is stored in Windows-1250 with a closing line break. The reader has to
        // decode it and drop the break, since the test expects plain "Tržba za týden" back.
        TransferTestAgenda::writeFile(folder / "zprava.txt", toWin1250("Tržba za týden\r\n"));
        entries.push_back(folder / "zprava.txt");
        // The extra member gets a subfolder of its own because its name may equal one already
        // written, or differ from it only in case. In the same folder PRENOS.DEF could overwrite
        // Prenos.def on a file system that ignores case.
        if (!shop.extraName.empty()) {
            fs::create_directories(folder / "extra");
            TransferTestAgenda::writeFile(folder / "extra" / shop.extraName, shop.extraBytes);
            entries.push_back(folder / "extra" / shop.extraName);
        }
        const fs::path file = folder / "PRODEJNA.S3P";
        if (shop.extraName.empty()) {
            TransferArchive::pack(file, entries);
            return file;
        }
        // Written by Python's zipfile: our own writer refuses names that
        // differ only in case, and such files come from elsewhere.
        QStringList args{"-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for f in sys.argv[2:]:\n"
                         "        z.write(f, f.split('/')[-1])\n",
                         QString::fromStdString(file.string())};
        // With "-c" the script sees the archive path as sys.argv[1] and the members from
        // sys.argv[2] on, so the order of arguments matters. The script keeps only the last part
        // of each path, which puts the extra member beside the others despite its subfolder.
        for (const fs::path& f : entries) {
            args << QString::fromStdString(f.string());
        }
        const auto run = velorin::testing::runTool("/usr/bin/python3", args);
        // EXPECT and not ASSERT: the fatal GoogleTest macros return without a value and do not
        // compile in a function that returns a path.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return file;
    }

    // A file that does not even unpack fails the test: the cases are about
    // the descriptor.
    Outcome unpackAndRead(const fs::path& file, TransferDescriptor& descriptor) {
        // The order is fixed: ReadShopFileDescriptor gets no file path, only the context, so the
        // members must already lie in its temp folder. Tests that expect the unpacking itself to
        // fail call UnpackTransferFile directly, because here that counts as a test failure.
        if (failed(UnpackTransferFile(file, agenda.context.tempFolder,
                                      TransferDirection::ShopToCentral, agenda.reporter))) {
            ADD_FAILURE() << "the file did not unpack: " << agenda.reporter.logText();
            return Outcome::Failed;
        }
        return ReadShopFileDescriptor(agenda.context, agenda.reporter, RegionalFormats::czech(),
                                      descriptor);
    }

    // Gives an empty text when no message was shown. Calling back() on an empty list would be
    // undefined behaviour, whereas an empty text simply fails the comparison.
    std::string lastMessage() const {
        return agenda.ui.messages.empty() ? std::string() : agenda.ui.messages.back().text;
    }

    TransferTestAgenda agenda;
    int built = 0;
};

TEST_F(ShopFileReaderTest, ReadsEveryDescriptorFieldAndTheMessage) {
    // Leftovers of an earlier import must not survive the unpacking.
    TransferTestAgenda::writeFile(fs::path(agenda.context.tempFolder) / "EXPPOL.DAT", "old");
    // This name differs from the packed zprava.txt only in case. On a case-sensitive file system
    // extraction would not overwrite it but leave both side by side, so the old file has to be
    // removed explicitly.
    TransferTestAgenda::writeFile(fs::path(agenda.context.tempFolder) / "Zprava.txt", "old");
    TransferDescriptor descriptor;
    ASSERT_EQ(unpackAndRead(build({}), descriptor), Outcome::Done) << agenda.reporter.logText();
    EXPECT_FALSE(fs::exists(fs::path(agenda.context.tempFolder) / "EXPPOL.DAT"));
    EXPECT_FALSE(fs::exists(fs::path(agenda.context.tempFolder) / "Zprava.txt"));
    EXPECT_EQ(descriptor.Typ, "PROD>CEN");
    EXPECT_EQ(descriptor.IDPrenosu, 6);
    EXPECT_EQ(descriptor.IDProdejny, 1);
    EXPECT_DOUBLE_EQ(descriptor.DatPrenosu, *DateNumbers::fromDate(2016, 12, 24));
    // The time gets a tolerance of 1e-9 so that a rounding difference between the parsed text and
    // fromTime does not matter. The date is held to EXPECT_DOUBLE_EQ, which allows only four units
    // in the last place.
    EXPECT_NEAR(descriptor.CasPrenosu, *DateNumbers::fromTime(18, 30, 5), 1e-9);
    EXPECT_EQ(descriptor.NazevProdejny, "Prodejna Brno");
    EXPECT_TRUE(descriptor.Zprava);
    EXPECT_EQ(descriptor.MetodaExp, "všechny dosud neexportované prodejky");
    EXPECT_EQ(descriptor.IDVer, 5);
    EXPECT_TRUE(descriptor.Kontrola);
    EXPECT_EQ(descriptor.message, "Tržba za týden");
    const MemTable documents =
        MemTable::fromFile(fs::path(agenda.context.tempFolder) / "ExpDokl.dat");
    // The one row that build() posted into ExpDokl.dat.
    EXPECT_EQ(documents.recordCount(), 1u);
}

TEST_F(ShopFileReaderTest, IdentityChecks) {
    // For a case that ends in Outcome::Done, message and type are not compared; the loop then
    // demands that no message was shown at all.
    struct Case {
        const char* name;
        ShopFile shop;
        Outcome result;
        std::string message;
        MessageBoxType type;
    };
    // Lowering the case of the central's own GUID shows that the comparison ignores case. The cast
    // to unsigned char is needed because std::tolower is undefined for negative char values.
    std::string lowerGuid = kCentralGuid;
    for (auto& c : lowerGuid) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A file of the wrong direction or of another central gives a warning, a missing descriptor
    // gives an error. The expected path is joined without a separator, which relies on tempFolder
    // ending in a slash.
    const std::vector<Case> cases = {
        {"central file at the central",
         {.typ = "CEN>PROD"},
         Outcome::Failed,
         "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není určen pro import "
         "dat z prodejny.",
         MessageBoxType::Warning},
        {"another central",
         {.guid = "{00000000-0000-0000-0000-000000000001}"},
         Outcome::Failed,
         "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není určen pro tuto "
         "skladovou centrálu (nesprávný GUID).",
         MessageBoxType::Warning},
        {"GUID in lower case", {.guid = lowerGuid}, Outcome::Done, "", MessageBoxType::Information},
        {"no descriptor",
         {.withDescriptor = false},
         Outcome::Failed,
         "Nelze nalézt soubor " + agenda.context.tempFolder + "Prenos.def",
         MessageBoxType::Error},
    };
    // The temp folder is not emptied between the cases. For the last one the unpacking must
    // therefore clear away any Prenos.def of the case before, or the old descriptor would be read
    // and the missing one go unnoticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agenda.ui.clearRecords();
        TransferDescriptor descriptor;
        EXPECT_EQ(unpackAndRead(build(c.shop), descriptor), c.result);
        if (c.result != Outcome::Done) {
            // Fatal on purpose, since the next two lines call back() on this list.
            ASSERT_FALSE(agenda.ui.messages.empty());
            EXPECT_EQ(agenda.ui.messages.back().text, c.message);
            EXPECT_EQ(agenda.ui.messages.back().type, c.type);
        } else {
            EXPECT_TRUE(agenda.ui.messages.empty());
        }
    }
}

TEST_F(ShopFileReaderTest, TheShopSideChecksItsOwnIdAndItsCentral) {
    // The same reader serves the shop: a central file for shop 2 is refused
    // by shop 1, and a central's GUID is compared once the shop knows one.
    const fs::path folder = agenda.root / "atShop";
    fs::create_directories(folder);
    {
        // Only the keys this test needs are written. Date, time, transfer number and format
        // version are absent, and the second read below still ends in Outcome::Done, so the reader
        // does not insist on them.
        IniFile ini(folder / "Prenos.def");
        ini.WriteString("MAIN", "Typ", "CEN>PROD");
        ini.WriteInteger("MAIN", "IDProdejny", 2);
        ini.WriteString("MAIN", "GUIDCentraly", kCentralGuid);
        // The value is stored inside double quotes and the reader takes them off: "PA16;" with its
        // semicolon is what must arrive in PrefixCR.
        ini.WriteString("SETTING", "PrefixCR", "\"PA16;\"");
    }
    // The empty GUID stands for a shop that does not know its central yet. The descriptor does
    // carry a GUID, but it is not compared, so the shop number 1 against 2 is the only mismatch.
    DescriptorExpectation expected{TransferDirection::CentralToShop, "", 1};
    TransferDescriptor descriptor;
    EXPECT_EQ(ReadTransferDescriptor(folder, expected, agenda.reporter, RegionalFormats::czech(),
                                     descriptor),
              Outcome::Failed);
    EXPECT_EQ(lastMessage(),
              "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který je určen pro jinou "
              "prodejnu.");

    // Now the number matches and the GUID is still left out of the check, so the same descriptor
    // is accepted. The missing NulyCR comes back as "0" and the missing message file as an empty
    // text.
    expected.shopId = 2;
    ASSERT_EQ(ReadTransferDescriptor(folder, expected, agenda.reporter, RegionalFormats::czech(),
                                     descriptor),
              Outcome::Done);
    EXPECT_EQ(descriptor.PrefixCR, "PA16;");
    EXPECT_EQ(descriptor.NulyCR, "0");
    EXPECT_EQ(descriptor.message, "");

    // Only the expected GUID changes, so the refusal comes from that check alone. The text speaks
    // of this shop, where the central's text for the same mismatch speaks of this central.
    expected.centralGuid = "{00000000-0000-0000-0000-000000000001}";
    EXPECT_EQ(ReadTransferDescriptor(folder, expected, agenda.reporter, RegionalFormats::czech(),
                                     descriptor),
              Outcome::Failed);
    EXPECT_EQ(lastMessage(),
              "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není určen pro tuto "
              "prodejnu (nesprávný GUID).");
}

TEST_F(ShopFileReaderTest, AShopNumberBelowOneOrNoNumberIsRefused) {
    // An unattended central would otherwise make a card with ID 0 for it.
    for (const char* value : {"0", "abc", "-3", ""}) {
        SCOPED_TRACE(value);
        const fs::path folder = agenda.root / "descriptor";
        fs::create_directories(folder);
        // The folder is shared by all rounds, so the descriptor is removed first and each round
        // starts from a file without older keys.
        fs::remove(folder / "Prenos.def");
        {
            IniFile ini(folder / "Prenos.def");
            ini.WriteString("MAIN", "Typ", "PROD>CEN");
            // Written as text because WriteInteger could not produce "abc" or an empty value.
            ini.WriteString("MAIN", "IDProdejny", value);
            ini.WriteInteger("MAIN", "IDPrenosu", 3);
            ini.WriteString("MAIN", "GUIDCentraly", kCentralGuid);
        }
        agenda.ui.clearRecords();
        // The last member stays empty: the central expects no particular shop. The number is
        // therefore refused for its own value and not for differing from an expected one.
        DescriptorExpectation expected{TransferDirection::ShopToCentral, kCentralGuid, {}};
        TransferDescriptor descriptor;
        EXPECT_EQ(ReadTransferDescriptor(folder, expected, agenda.reporter,
                                         RegionalFormats::czech(), descriptor),
                  Outcome::Failed);
        EXPECT_EQ(lastMessage(),
                  "Nesprávný přenosový soubor - hodnota IDProdejny v souboru "
                  "Prenos.def (\"" +
                      std::string(value) + "\") není platné číslo prodejny (celé číslo od 1).");
        // The same for a shop that has no number yet.
        expected = {TransferDirection::CentralToShop, "", {}};
        // Only Typ changes and the bad IDProdejny stays. Without the new direction the file would
        // be refused as meant for the other side, before its number could be judged. The temporary
        // IniFile is gone by the end of the statement, ahead of the next read.
        IniFile(folder / "Prenos.def").WriteString("MAIN", "Typ", "CEN>PROD");
        EXPECT_EQ(ReadTransferDescriptor(folder, expected, agenda.reporter,
                                         RegionalFormats::czech(), descriptor),
                  Outcome::Failed);
        EXPECT_NE(lastMessage().find("není platné číslo prodejny"), std::string::npos);
    }
}

TEST_F(ShopFileReaderTest, ADamagedFileIsReportedWithTheArchiveText) {
    const fs::path file = agenda.root / "broken.S3P";
    TransferTestAgenda::writeFile(file, "this is no archive");
    // Called directly, since unpackAndRead() would count this expected failure as a failed test.
    EXPECT_EQ(UnpackTransferFile(file, agenda.context.tempFolder, TransferDirection::ShopToCentral,
                                 agenda.reporter),
              Outcome::Failed);
    ASSERT_FALSE(agenda.ui.messages.empty());
    EXPECT_NE(agenda.ui.messages.back().text.find("broken.S3P"), std::string::npos);
    EXPECT_TRUE(agenda.reporter.errorFlag());
}

TEST_F(ShopFileReaderTest, AFileWithMembersOfItsOwnIsRefusedBeforeAnythingIsExtracted) {
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        const char* message;
    };
    // Each file is complete and sound apart from one extra member. VlrCSet.ini is no transfer
    // member, and ImpZas.dat is a table of the opposite direction, refused by its name although
    // its 1,048,576 zeros pack very small. PRENOS.DEF carries number 99 against 6 in the real
    // descriptor, so accepting both would leave open which one counts.
    const Case cases[] = {
        {"a member no shop file holds", "VlrCSet.ini", "[FTPSERVER]\r\n",
         "\"VlrCSet.ini\" do tohoto přenosového souboru nepatří"},
        {"a second descriptor in other letter case", "PRENOS.DEF",
         "[MAIN]\r\nTyp=PROD>CEN\r\nIDPrenosu=99\r\n", "se liší jen velikostí písmen"},
        {"a member of a million zeros", "ImpZas.dat", std::string(1u << 20, '\0'),
         "\"ImpZas.dat\" do tohoto přenosového souboru nepatří"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path temp = agenda.context.tempFolder;
        // Starting from an empty folder is what gives the check at the end of the loop its
        // meaning: a single extracted member would make it fail, so the refusal must come before
        // the first write.
        fs::remove_all(temp);
        fs::create_directories(temp);
        ShopFile shop;
        shop.extraName = c.name;
        shop.extraBytes = c.bytes;
        EXPECT_EQ(UnpackTransferFile(build(shop), temp, TransferDirection::ShopToCentral,
                                     agenda.reporter),
                  Outcome::Failed);
        EXPECT_NE(lastMessage().find(c.message), std::string::npos) << lastMessage();
        EXPECT_TRUE(fs::is_empty(temp));
    }
}

TEST_F(ShopFileReaderTest, ADescriptorLargerThanAnyDescriptorIsNotParsed) {
    // Sound keys first, then one endless line: the reader refuses to parse it
    // at all, so the file reads as one of no known direction.
    std::string text = "[MAIN]\r\nTyp=PROD>CEN\r\nGUIDCentraly=" + std::string(kCentralGuid) +
                       "\r\nNazevProdejny=";
    // Pads the last value with 'A' until the text is exactly one byte over the limit, the smallest
    // size that must be refused.
    text.resize(transfer::kMaxDescriptorBytes + 1, 'A');
    const fs::path temp = agenda.context.tempFolder;
    TransferTestAgenda::writeFile(temp / "Prenos.def", text);
    TransferDescriptor descriptor;
    EXPECT_EQ(ReadShopFileDescriptor(agenda.context, agenda.reporter, RegionalFormats::czech(),
                                     descriptor),
              Outcome::Failed);
    // The text has no IDProdejny, so a parsed descriptor would pass the direction check and fail
    // on the shop number. Getting the direction message instead shows that the valid Typ was never
    // read.
    EXPECT_NE(lastMessage().find("není určen pro import dat z prodejny"), std::string::npos)
        << lastMessage();
}

// Common start of the questions. Lines are separated by a lone \r and paragraphs by two, and the
// number of the last import follows directly, so the blank at the end belongs to the text.
const std::string kSequenceHead =
    "Právě načítaný přenosový soubor porušuje posloupnost čísel jednotlivých přenosů.\r\r"
    "Číslo naposledy načteného přenosu: ";

// The result is 0 to go on and -1 to stop. A question comes up unless the number is exactly one
// above the last, and the answer then decides.
TEST_F(ShopFileReaderTest, SequenceQuestion) {
    struct Case {
        const char* name;
        int last;
        int current;
        bool answer;
        int result;
        std::string reason;  // empty: no question
    };
    const std::string repeat =
        "Načítáte přenosový soubor, který již byl v minulosti pravděpodobně importován.";
    const std::string gap = "Předchozí přenosový soubor z prodejny pravděpodobně nebyl načten!";
    // The limit lies on the distance, not on the number: 100,004 after 4 is 100,000 above and
    // still an ordinary gap, 100,005 is 100,001 above and gets the stronger warning. The highest
    // int after 0 also checks that the distance is worked out without overflow.
    const std::vector<Case> cases = {
        {"next number", 5, 6, false, 0, ""},
        {"same file again, Yes", 6, 6, true, 0, repeat},
        {"older file, No", 7, 6, false, -1, repeat},
        {"4 then 6, Yes", 4, 6, true, 0, gap},
        {"4 then 6, No", 4, 6, false, -1, gap},
        {"100,000 above the last, a gap", 4, 100'004, true, 0, gap},
        {"more than 100,000 above, Yes", 4, 100'005, true, 0,
         "Číslo tohoto přenosu (100005) je o více než 100 000 vyšší než číslo naposledy "
         "načteného přenosu (4). Přenosový soubor je pravděpodobně poškozený nebo podvržený: po "
         "jeho importu by byly všechny další přenosové soubory z prodejny odmítnuty jako již "
         "importované."},
        {"the highest number, No", 0, 2'147'483'647, false, -1,
         "Číslo tohoto přenosu (2147483647) je o více než 100 000 vyšší"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agenda.ui.clearRecords();
        // An answer is queued only where a question is due. A leftover answer would otherwise be
        // taken by the question of a later case.
        if (!c.reason.empty()) {
            agenda.ui.queueAnswer(c.answer);
        }
        TransferDescriptor descriptor;
        descriptor.IDPrenosu = c.current;
        // 5 is the format this program expects; any other would be refused before the sequence
        // question is reached.
        descriptor.IDVer = 5;
        EXPECT_EQ(CheckShopFileSequence(c.last, descriptor, agenda.reporter), c.result);
        if (c.reason.empty()) {
            EXPECT_TRUE(agenda.ui.questions.empty());
            continue;
        }
        ASSERT_EQ(agenda.ui.questions.size(), 1u);
        const std::string text = kSequenceHead + std::to_string(c.last) +
                                 "\rČíslo tohoto přenosu: " + std::to_string(c.current) + "\r\r" +
                                 c.reason;
        // rfind with position 0 tests for a beginning. The last case gives only the first part of
        // its reason, so the full text is compared below just for the two fixed reasons.
        EXPECT_EQ(agenda.ui.questions[0].text.rfind(text, 0), 0u) << agenda.ui.questions[0].text;
        EXPECT_TRUE(agenda.ui.questions[0].text.ends_with("\r\rChcete přesto pokračovat?"));
        if (c.reason == repeat || c.reason == gap) {
            EXPECT_EQ(agenda.ui.questions[0].text, text + "\r\rChcete přesto pokračovat?");
        }
        EXPECT_EQ(agenda.ui.questions[0].type, MessageBoxType::Warning);
        EXPECT_NE(agenda.reporter.logText().find(c.reason), std::string::npos);
        // Stopping on No is the user's decision and not an error, so the flag stays clear for both
        // answers.
        EXPECT_FALSE(agenda.reporter.errorFlag());
    }
    EXPECT_EQ(agenda.ui.unexpectedQuestions, 0);
}

TEST_F(ShopFileReaderTest, AnUnattendedImportAsksNothing) {
    struct Case {
        const char* name;
        int last;
        int current;
        int version;
        int result;
        std::string logged;  // what the protocol shows
    };
    // Where the attended import asks, this one decides alone: a gap up to 100,000 is imported, a
    // larger one refused, and a number already passed returns kShopFileNumberPassed. The format is
    // judged before that, since number 6 after 7 in format 4 gives -1.
    const std::vector<Case> cases = {
        {"next number", 5, 6, 5, 0, ""},
        {"a gap is booked all the same", 4, 6, 5, 0, ""},
        // Whether anything is left to book is for the duplicate check to say.
        {"same file again", 6, 6, 5, kShopFileNumberPassed, ""},
        {"older file that came late", 7, 6, 5, kShopFileNumberPassed, ""},
        {"a passed number in another format", 7, 6, 4, -1, "jiný datový identifikátor (4)"},
        {"another format", 5, 6, 4, -1, "jiný datový identifikátor (4)"},
        {"a gap of 100,000 is booked", 0, 100'000, 5, 0, ""},
        {"more than 100,000 above the last", 6, 100'007, 5, -1,
         "Číslo tohoto přenosu (100007) je o více než 100 000 vyšší než číslo naposledy "
         "načteného přenosu (6)"},
        {"the highest number", 1, 2'147'483'647, 5, -1,
         "V automatickém režimu jej nelze importovat."},
    };
    agenda.reporter.setAutomaticMode(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agenda.ui.clearRecords();
        // clearRecords() empties only the ui. The flag lives in the reporter and would carry over
        // from a refused case into the next one.
        agenda.reporter.setErrorFlag(false);
        TransferDescriptor descriptor;
        descriptor.IDPrenosu = c.current;
        descriptor.IDVer = c.version;
        EXPECT_EQ(CheckShopFileSequence(c.last, descriptor, agenda.reporter), c.result);
        EXPECT_TRUE(agenda.ui.questions.empty());
        EXPECT_TRUE(agenda.ui.messages.empty());
        // The error flag must be set exactly for the negative results, so a passed number is not
        // reported as an error.
        EXPECT_EQ(agenda.reporter.errorFlag(), c.result < 0);
        if (c.logged.empty()) {
            EXPECT_TRUE(agenda.ui.protocols.empty());
        } else {
            // A refusal shows up as one protocol and not as a message box, which nobody would be
            // there to close.
            ASSERT_EQ(agenda.ui.protocols.size(), 1u);
            EXPECT_NE(agenda.ui.protocols[0].logText.find(c.logged), std::string::npos);
        }
    }
}

TEST_F(ShopFileReaderTest, AnotherDataFormatIsRefusedWhateverTheSequence) {
    // After 5 the number 6 is the next one, after 9 it is long passed. Both must end in the same
    // format error.
    for (const int last : {5, 9}) {
        agenda.ui.clearRecords();
        // Any question would be answered Yes, so the -1 cannot come from a declined question.
        agenda.ui.setDefaultAnswer(true);
        TransferDescriptor descriptor;
        descriptor.IDPrenosu = 6;
        descriptor.IDVer = 4;
        EXPECT_EQ(CheckShopFileSequence(last, descriptor, agenda.reporter), -1);
        ASSERT_EQ(agenda.ui.messages.size(), 1u);
        const auto& shown = agenda.ui.messages[0];
        EXPECT_EQ(shown.type, MessageBoxType::Error);
        EXPECT_EQ(shown.text.rfind("Nelze pokračovat - přenosový soubor z prodejny má jiný datový "
                                   "identifikátor (4), než jaký očekává tento program (5).\r\r",
                                   0),
                  0u);
        EXPECT_NE(shown.text.find("\r3. na prodejně vygenerujte nový přenosový soubor s volbou "
                                  "\"pouze prodejky s datumem vystavení od-do\""),
                  std::string::npos);
        EXPECT_TRUE(agenda.reporter.errorFlag());
        // Cleared so that the second round proves that the flag is set anew.
        agenda.reporter.setErrorFlag(false);
    }
}

}  // namespace
}  // namespace velorin::central::test
