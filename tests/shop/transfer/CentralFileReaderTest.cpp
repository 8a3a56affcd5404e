// The shop's checks of a central's transfer file: every refusal with its
// message and a clean temporary folder, and a sound file loaded for the
// preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "ShopFixture.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "shop/ShopStartup.h"
#include "shop/transfer/CentralFileReader.h"
#include "support/ScriptedUserInterface.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

// What goes into a hand-made ".S3C".
struct FileSpec {
    // The defaults describe a file that a new shop accepts, so each case changes only the field it
    // is about and a refusal can be put down to that one change.
    std::string typ = "CEN>PROD";
    int shopId = 7;
    std::string guid = "{C0FFEE}";
    // Version 5 is the one the program expects. A different one does not stop the reading here;
    // CheckBeforeImport is what refuses it.
    int formatVersion = 5;
    int transfer = 12;
    std::string message = "Nové ceny od pondělí.";
    int stockItems = 3;
    std::string skipTable;     // leave this table file out
    std::string extraEntry;    // add a member of this name
    bool wrongFields = false;  // "ImpZas.dat" with the layout of "ImpSkl.dat"
    bool descriptor = true;
    // Changes the tables before they are saved.
    std::function<void(transfer::CentralToShopTables&)> spoil;
};

// Sets one field of the stock item `row` (1-based) of a file being built.
std::function<void(transfer::CentralToShopTables&)> stockItem(int row, const char* field,
                                                              FieldValue value) {
    // Everything is captured by value because the returned function runs later, inside makeFile.
    // The field name is copied only as a pointer, so it has to be a string literal or something
    // else that lives long enough.
    return [=](transfer::CentralToShopTables& tables) {
        tables.mtExpZas.first();
        // The table is walked with its cursor: row 1 needs no step, row 3 needs two. The row must
        // exist, so it may not exceed the file's stockItems (3 by default).
        for (int i = 1; i < row; ++i) {
            tables.mtExpZas.next();
        }
        tables.mtExpZas.edit();
        tables.mtExpZas.field(field) = value;
        tables.mtExpZas.post();
    };
}

// Builds a transfer file from a FileSpec, then reads it as the shop does. makeFile saves the
// tables, writes the descriptor and the message by hand and packs it all; read unpacks the archive
// into context.tempFolder and loads it into "loaded". The tests then look at the outcome, the last
// message shown and whether the temporary folder is empty.
class CentralFileReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Start-up fills the context, including the temporary folder that read and tempIsClean
        // depend on. A failed ASSERT here keeps the test body from running on a half-filled
        // context.
        ASSERT_EQ(ShopStartup(reporter).Initialise(fixture.environment(fixture.parameterString()),
                                                   context),
                  Outcome::Done);
    }

    fs::path makeFile(const FileSpec& spec) {
        // The counter gives each file its own build folder and archive name (build1 with
        // CENTRALA1.S3C), so one test can make several. These must not lie in context.tempFolder,
        // or tempIsClean could not hold.
        const fs::path work = fixture.temp / ("build" + std::to_string(++files_));
        fs::create_directories(work);
        transfer::CentralToShopTables tables;
        for (int i = 0; i < spec.stockItems; ++i) {
            // The items are posted without setting a field, which is enough for a sound file; a
            // case that needs a certain value sets it through spoil.
            tables.mtExpZas.append();
            tables.mtExpZas.post();
        }
        // This has to come after the items were added, as stockItem moves to an existing row, and
        // before the saving below, or the change would not reach the file.
        if (spec.spoil) {
            spec.spoil(tables);
        }
        std::vector<fs::path> entries;
        for (const auto& [table, definition] : tables.inSaveOrder()) {
            const std::string name = definition->fileName;
            if (spec.skipTable == name) {
                continue;
            }
            // With wrongFields the store table is saved under the name of the stock item table.
            // The file itself is well formed; only its fields are not those the reader expects.
            const MemTable& saved =
                spec.wrongFields && name == "ImpZas.dat" ? tables.mtExpSkl : *table;
            saved.saveToFile(work / name);
            entries.push_back(work / name);
        }
        if (spec.descriptor) {
            ShopFixture::writeFile(
                work / "Prenos.def",
                "[MAIN]\r\nTyp=" + spec.typ + "\r\nIDPrenosu=" + std::to_string(spec.transfer) +
                    "\r\nIDProdejny=" + std::to_string(spec.shopId) +
                    "\r\nDatPrenosu=13.12.2026\r\nCasPrenosu=18:02:11\r\nNazevProdejny=Brno\r\n"
                    "IDVer=" +
                    std::to_string(spec.formatVersion) +
                    "\r\nZprava=1\r\nGUIDCentraly=" + spec.guid + "\r\n");
            entries.push_back(work / "Prenos.def");
        }
        ShopFixture::writeFile(work / "zprava.txt", spec.message + "\r\n");
        entries.push_back(work / "zprava.txt");
        if (!spec.extraEntry.empty()) {
            // The content does not matter: the file is to be refused because the archive has a
            // member too many.
            ShopFixture::writeFile(work / spec.extraEntry, "x");
            entries.push_back(work / spec.extraEntry);
        }
        const fs::path file = fixture.temp / ("CENTRALA" + std::to_string(files_) + ".S3C");
        TransferArchive::pack(file, entries);
        return file;
    }

    Outcome read(const fs::path& file) {
        // Loading relies on the unpacked files, so a failed unpacking ends the reading at once and
        // its message stays the last one.
        if (failed(UnpackCentralFile(context, file.string(), reporter))) {
            return Outcome::Failed;
        }
        return LoadCentralFile(context, reporter, RegionalFormats::czech(), loaded);
    }
    std::string lastMessage() const {
        // Calling back() on an empty list would be undefined, so no message counts as an empty
        // text.
        return ui.messages.empty() ? std::string() : ui.messages.back().text;
    }
    // Only the content counts. The folder itself has to stay, since is_empty throws for a path
    // that does not exist.
    bool tempIsClean() const { return fs::is_empty(context.tempFolder); }

    ShopFixture fixture;
    // Declared before the reporter, which is constructed with it; members are initialised in the
    // order of their declaration.
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
    ShopContext context;
    CentralTransferFile loaded;
    int files_ = 0;
};

TEST_F(CentralFileReaderTest, ASoundFileIsLoadedForThePreview) {
    ASSERT_TRUE(succeeded(read(makeFile({})))) << lastMessage();
    EXPECT_EQ(loaded.descriptor.IDPrenosu, 12);
    EXPECT_EQ(loaded.descriptor.IDProdejny, 7);
    EXPECT_TRUE(loaded.descriptor.Zprava);
    // The file was written with a line break after the text, which must not become part of the
    // message.
    EXPECT_EQ(loaded.descriptor.message, "Nové ceny od pondělí.");
    // The stock items are counted from their file, not held.
    EXPECT_EQ(loaded.tables.recordCount(loaded.tables.mtExpZas), 3u);
    EXPECT_TRUE(loaded.tables.mtExpZas.isEmpty());
    // The descriptor holds 18:02:11; the preview shows the time without the seconds.
    EXPECT_EQ(TransferCreatedText(loaded.descriptor, RegionalFormats::czech()),
              "13.12.2026 v 18:02 hod");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CentralFileReaderTest, BadFilesAreRefusedWithTheirMessageAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(FileSpec&)> change;
        std::string message;  // the start of the message
    };
    // Some messages name the unpacked file with its full path. The folder already ends with a
    // separator, so the file name is simply appended.
    const std::string temp = context.tempFolder;
    const Case cases[] = {
        {"a shop's own file", [](FileSpec& f) { f.typ = "PROD>CEN"; },
         "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není určen pro "
         "aktualizaci dat ze skladové centrály."},
        {"no descriptor", [](FileSpec& f) { f.descriptor = false; },
         "Nelze nalézt soubor " + temp + "Prenos.def"},
        {"a missing table", [](FileSpec& f) { f.skipTable = "ImpAdr.dat"; },
         "Nastala chyba při načítání uložených záznamů ze souboru\r" + temp + "ImpAdr.dat"},
        {"a table with other fields", [](FileSpec& f) { f.wrongFields = true; },
         "Nastala chyba při načítání uložených záznamů ze souboru\r" + temp + "ImpZas.dat"},
        {"an extra member", [](FileSpec& f) { f.extraEntry = "ImpNavic.dat"; },
         "Přenosový soubor "},
        {"shop number 0", [](FileSpec& f) { f.shopId = 0; },
         "Nesprávný přenosový soubor - hodnota IDProdejny v souboru Prenos.def (\"0\") není "
         "platné číslo prodejny (celé číslo od 1)."},
        {"an endless stock",
         [](FileSpec& f) {
             f.spoil = stockItem(2, "Zasoba", std::numeric_limits<double>::infinity());
         },
         "Přenosový soubor obsahuje v tabulce ImpZas.dat na řádku 2 v poli Zasoba hodnotu "
         "nekonečno, která není konečné číslo. Import nelze provést."},
        {"a stock that is no number",
         [](FileSpec& f) {
             f.spoil = stockItem(3, "Zasoba", std::numeric_limits<double>::quiet_NaN());
         },
         "Přenosový soubor obsahuje v tabulce ImpZas.dat na řádku 3 v poli Zasoba hodnotu NaN, "
         "která není číslo. Import nelze provést."},
        {"card 0 in store 0",
         [](FileSpec& f) {
             f.spoil = [](transfer::CentralToShopTables& t) {
                 // Each call builds a change and applies it at once, starting again from the first
                 // row, so both fields end up in the same item. The expected message names only
                 // Cislo.
                 stockItem(1, "Sklad", FieldValue(std::int32_t{0}))(t);
                 stockItem(1, "Cislo", FieldValue(std::int32_t{0}))(t);
             };
         },
         "Přenosový soubor obsahuje v tabulce ImpZas.dat na řádku 1 v poli Cislo hodnotu 0 mimo "
         "rozsah, který Money v tomto poli uchová (od 1 do 2 147 483 647). Import nelze "
         "provést."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSpec spec;
        c.change(spec);
        EXPECT_TRUE(failed(read(makeFile(spec))));
        // Only the start is compared, because the message about an extra member goes on with text
        // that the case leaves open.
        EXPECT_EQ(lastMessage().substr(0, c.message.size()), c.message);
        // Checked after every case, so that leftovers of one refusal cannot hide behind the next
        // one.
        EXPECT_TRUE(tempIsClean());
    }
}

TEST_F(CentralFileReaderTest, ArchivesThatAreNoArchivesAreRefusedWithTheirName) {
    const fs::path notZip = fixture.temp / "text.S3C";
    ShopFixture::writeFile(notZip, "this is no archive");
    EXPECT_TRUE(failed(read(notZip)));
    EXPECT_NE(lastMessage().find("text.S3C"), std::string::npos);

    const fs::path sound = makeFile({});
    const std::string bytes = [&] {
        std::ifstream in(sound, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const fs::path truncated = fixture.temp / "truncated.S3C";
    // Half of a sound archive still begins like one, unlike the plain text above, so this covers a
    // file damaged on its way. The temporary stream is closed at the end of the statement, before
    // the file is read.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_TRUE(failed(read(truncated)));
    EXPECT_NE(lastMessage().find("truncated.S3C"), std::string::npos);
    EXPECT_TRUE(tempIsClean());
}

TEST_F(CentralFileReaderTest, ShopAndCentralAreCheckedOnceTheShopKnowsThem) {
    // A new shop takes any shop ID and any central.
    EXPECT_TRUE(succeeded(read(makeFile({.shopId = 9, .guid = "{OTHER}"}))));

    // From here on the shop knows its number: a file for shop 7 is refused by shop 8, although no
    // central has been set yet.
    context.shopId = 8;
    EXPECT_TRUE(failed(read(makeFile({.shopId = 7}))));
    EXPECT_EQ(lastMessage(),
              "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který je určen pro "
              "jinou prodejnu.");

    context.shopId = 7;
    context.centralGuid = "{c0ffee}";  // letter case does not matter
    EXPECT_TRUE(succeeded(read(makeFile({}))));
    context.centralGuid = "{BEEF}";
    EXPECT_TRUE(failed(read(makeFile({}))));
    EXPECT_EQ(lastMessage(),
              "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není určen pro "
              "tuto prodejnu (nesprávný GUID).");
    // A successful read leaves its files unpacked for the import, so the empty folder here shows
    // that the last refusal cleaned up.
    EXPECT_TRUE(tempIsClean());
}

TEST_F(CentralFileReaderTest, LeavingThePreviewAsksAboutAnImportedFileAndRefusesOtherVersions) {
    {
        // The block ends the life of this IniFile before CheckBeforeImport looks at the settings.
        IniFile settings(fixture.settingsFile());
        settings.WriteInteger("MAIN", "IDPoslImpPrenosu", 12);
    }
    TransferDescriptor descriptor;
    descriptor.IDVer = 5;
    // Both the number imported last (12) and an older one (11) count as imported already.
    for (int transfer : {12, 11}) {
        descriptor.IDPrenosu = transfer;
        ui.queueAnswer(false);
        EXPECT_TRUE(failed(CheckBeforeImport(context, descriptor, reporter)));
        ASSERT_FALSE(ui.questions.empty());
        EXPECT_EQ(ui.questions.back().type, MessageBoxType::Warning);
        EXPECT_NE(ui.questions.back().text.find("již byl v minulosti importován"),
                  std::string::npos);
        // The user's "no" stops the import but is not an error.
        EXPECT_FALSE(reporter.errorFlag());
    }
    ui.queueAnswer(true);
    EXPECT_TRUE(succeeded(CheckBeforeImport(context, descriptor, reporter)));

    // 13 follows 12 directly, so no question comes up and only the version can cause the refusal.
    // The file is really unpacked first, or the final check for an empty folder would prove
    // nothing.
    descriptor.IDPrenosu = 13;
    ASSERT_TRUE(succeeded(read(makeFile({.transfer = 13}))));
    ASSERT_FALSE(tempIsClean());
    // One version below and one above 5: a newer file is refused just like an older one.
    for (int version : {4, 6}) {
        descriptor.IDVer = version;
        EXPECT_TRUE(failed(CheckBeforeImport(context, descriptor, reporter)));
        EXPECT_NE(lastMessage().find("jiný datový identifikátor (" + std::to_string(version) +
                                     "), než jaký očekává tento program (5)."),
                  std::string::npos);
    }
    EXPECT_TRUE(tempIsClean()) << "a file that can never be imported leaves nothing unpacked";
}

TEST_F(CentralFileReaderTest, ANumberFarAboveTheLastImportedIsAskedAboutOrRefused) {
    {
        IniFile settings(fixture.settingsFile());
        settings.WriteInteger("MAIN", "IDPoslImpPrenosu", 12);
    }
    TransferDescriptor descriptor;
    descriptor.IDVer = 5;
    // 100012 - 12 is exactly 100 000, the largest gap allowed without a question. The next number,
    // 100013, makes it 100 001 and is asked about.
    descriptor.IDPrenosu = 100'012;  // a gap the shop takes without asking
    EXPECT_TRUE(succeeded(CheckBeforeImport(context, descriptor, reporter)));
    EXPECT_TRUE(ui.questions.empty());

    const std::string jump =
        "Číslo tohoto přenosu (100013) je o více než 100 000 vyšší než číslo naposledy "
        "načteného přenosu (12). Přenosový soubor je pravděpodobně poškozený nebo podvržený: po "
        "jeho importu by byly všechny další přenosové soubory ze skladové centrály odmítnuty "
        "jako již importované.";
    descriptor.IDPrenosu = 100'013;
    for (const bool answer : {false, true}) {
        ui.queueAnswer(answer);
        // The answer alone decides: "no" stops the import and "yes" lets it go on.
        EXPECT_EQ(succeeded(CheckBeforeImport(context, descriptor, reporter)), answer);
        ASSERT_FALSE(ui.questions.empty());
        EXPECT_EQ(ui.questions.back().text, jump + "\r\rChcete přesto pokračovat?");
        EXPECT_EQ(ui.questions.back().type, MessageBoxType::Warning);
        EXPECT_FALSE(reporter.errorFlag());
    }

    // Drops the questions asked so far, so that the checks below see only the automatic run.
    ui.clearRecords();
    context.automaticMode = true;
    reporter.setAutomaticMode(true);
    ASSERT_TRUE(succeeded(read(makeFile({.transfer = 100'013}))));
    // Nobody can answer in automatic mode, so the same jump is refused outright, logged as an
    // error, and the unpacked files are removed.
    EXPECT_TRUE(failed(CheckBeforeImport(context, descriptor, reporter)));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(reporter.errorFlag());
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_EQ(ui.protocols[0].kind, LogKind::Error);
    EXPECT_NE(ui.protocols[0].logText.find(jump), std::string::npos);
    EXPECT_TRUE(tempIsClean());
}

TEST_F(CentralFileReaderTest, InAutomaticModeAnImportedFileEndsTheRunWithInformation) {
    {
        IniFile settings(fixture.settingsFile());
        settings.WriteInteger("MAIN", "IDPoslImpPrenosu", 12);
    }
    context.automaticMode = true;
    TransferDescriptor descriptor;
    descriptor.IDPrenosu = 12;
    descriptor.IDVer = 5;
    EXPECT_TRUE(failed(CheckBeforeImport(context, descriptor, reporter)));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(reporter.errorFlag());
    ASSERT_EQ(ui.protocols.size(), 1u);
    // The run ends with the error flag set, yet the protocol is only information: a file that was
    // imported before is no fault, unlike the jump in the previous test.
    EXPECT_EQ(ui.protocols[0].kind, LogKind::Information);
}

}  // namespace
}  // namespace velorin::shop::test
