// Hostile transfer files through the real bridges, unattended: a genuine file
// of each direction is made by the programs themselves, then copies with one
// value Money cannot hold, a shop number of 0 or no number, a transfer number
// far beyond the last one, or tables that together pass the file's bound are
// offered. Each run ends with 1 and its Czech refusal in the log, and nothing
// is written: no document, no stock, no card, no counter.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "common/archive/TransferArchive.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/settings/TS3IniFile.h"
#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "common/text/Codec.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferTables.h"
#include "common/ui/Reporter.h"
#include "shop/export/SalesExport.h"
#include "shop/import/ShopImportFixture.h"
#include "support/BridgeRun.h"
#include "support/ScriptedUserInterface.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened yields an empty string and no error. The state
// snapshots below can therefore include a file that does not exist yet, and its later creation
// shows up as a difference.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The members of `file` unpacked into `folder`, changed by `change`, packed
// again in their order as `target`.
void rewrite(const fs::path& file, const fs::path& folder, const fs::path& target,
             const std::function<void(const fs::path&)>& change) {
    // The cases share one folder, so it is emptied first; otherwise a member altered for the
    // previous case could end up in this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const TransferArchive archive(file);
    archive.extractAll(folder);
    change(folder);
    std::vector<fs::path> members;
    // Names and order come from the original archive and not from the folder's listing. A change
    // can therefore alter or overwrite members, but an extra file it drops in the folder is not
    // packed.
    for (const ArchiveMember& m : archive.members()) {
        members.push_back(folder / m.name);
    }
    TransferArchive::pack(target, members);
}

// Sets one field of the first record of the table file `name`.
std::function<void(const fs::path&)> firstRecord(const transfer::TransferTable& table,
                                                 const char* field, FieldValue value) {
    // The returned function runs later, inside rewrite(), and keeps the table by reference and the
    // field name as a bare pointer, so both must outlive it. The value is copied.
    return [&table, field, value](const fs::path& folder) {
        // The member is loaded whole, changed between edit() and post(), and saved over itself.
        // The genuine table needs at least one record for this, which is why the fixture makes
        // transfers from sample data.
        MemTable rows = table.create();
        rows.loadFromFile(folder / table.fileName);
        rows.first();
        rows.edit();
        rows.field(field) = value;
        rows.post();
        rows.saveToFile(folder / table.fileName);
    };
}

// A table file of `count` records whose fields are all null: a few bytes a
// record on disk, the records' room in memory once loaded.
std::string nullRecords(const transfer::TransferTable& table, std::uint32_t count) {
    // An empty table saved to a buffer supplies a valid header and field list for this layout. The
    // end mark is cut off, the record count patched in, the records appended, and the mark put
    // back last.
    std::string bytes = table.create().saveToBuffer();
    bytes.resize(bytes.size() - sizeof tablefile::kEndMark);
    // The count sits in bytes 16 to 19 of the header, lowest byte first: 300, which is 0x012C, is
    // written as 2C 01 00 00.
    for (int b = 0; b < 4; ++b) {
        bytes[16 + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
    }
    const std::size_t n = table.layout.size();
    // Each record starts with one bit per field, rounded up to whole bytes, and a set bit means
    // null. As every field is null no values follow, so the bitmap is the entire record.
    std::string bitmap((n + 7) / 8, '\xFF');
    // Bits beyond the last field stay clear. With 10 fields the bitmap is two bytes, FF and 03,
    // since (1 << 2) - 1 is 3. A multiple of 8 must skip this step, because (1 << 0) - 1 is 0 and
    // would clear the last byte.
    if (n % 8 != 0) {
        bitmap.back() = static_cast<char>((1u << (n % 8)) - 1);
    }
    for (std::uint32_t r = 0; r < count; ++r) {
        bytes += bitmap;
    }
    return bytes + std::string(tablefile::kEndMark, sizeof tablefile::kEndMark);
}

// The large tables of a file each full of null records up to nine tenths of
// its share: each fits, together they pass the file's bound.
void nullRecordsNearTheirShares(const fs::path& folder,
                                const std::vector<const transfer::TransferTable*>& tables) {
    for (const transfer::TransferTable* t : tables) {
        // The division by 10 comes first, so the product cannot exceed the share. For a share of
        // 1000 bytes and records of 70 bytes in memory this gives 900 / 70, or 12 records.
        const std::size_t records =
            transfer::tableShare(*t) / 10 * 9 / tablefile::recordMemory(t->layout);
        // The count is capped at kMaxRecords before it is narrowed to 32 bits. The stream is a
        // temporary, so the file is flushed and closed at the end of the statement, before
        // rewrite() packs it.
        std::ofstream(folder / t->fileName, std::ios::binary | std::ios::trunc) << nullRecords(
            *t, static_cast<std::uint32_t>(std::min<std::size_t>(records, tablefile::kMaxRecords)));
    }
}

// The value is passed as text, so a case can write something that is no number at all, such as
// "abc".
std::function<void(const fs::path&)> descriptorKey(const char* key, const char* value) {
    return [key, value](const fs::path& folder) {
        IniFile(folder / "Prenos.def").WriteString("MAIN", key, value);
    };
}

// Each test gets its own folder tree with a central agenda, a shop agenda and private copies of
// both bridges. Transfers go round in a circle: the central's file made in SetUp is imported at
// the shop, whose export is then imported at the central.
class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        money = root / "Money";
        program = root / "Velorin";
        out = root / "Prodejna";
        fs::create_directories(program);
        fs::create_directories(out);
        // The bridges are copied because vlrprod's log is read from the folder it runs in; a copy
        // for each test keeps runs from sharing a log.
        for (const char* name : {"vlrcen", "vlrprod"}) {
            fs::copy_file(fs::path(VELORIN_BIN_DIR) / name, program / name);
        }
        fs::create_directories(program / "PrintFrm");
        for (const char* name : {"_#P_UPDADR.def", "_#P_NOUPDADR.def"}) {
            fs::copy_file(fs::path(VELORIN_BIN_DIR) / "PrintFrm" / name,
                          program / "PrintFrm" / name);
        }
        // The program folder and the password must agree with the `money` path above and with the
        // password given to vlrreg below.
        velorin::testing::SampleCentralOptions sample;
        sample.programFolder = "Money";
        sample.users = {{"Novák", "heslo"}};
        sample.addresses = 5;
        sample.seed = 5;
        const velorin::testing::SampleCentral made =
            velorin::testing::makeSampleCentral(root, sample);
        central = made.agenda;
        centralYear = made.year;
        // The code PRO and the year 2026 determine the folder names AGENDA.PRO and ROK.2026 used
        // just below, so they have to be changed together.
        run("money-admin", {"agenda", money.string(), "--code", "PRO", "--name", "Prodejna Brno",
                            "--year", "2026", "--shop"});
        shop = money / "DATA" / "AGENDA.PRO";
        shopYear = shop / "ROK.2026";
        // The shop has to be registered before the central can export for it. The folder given
        // here is where the transfer file is expected afterwards.
        run("vlrreg", {central.string(), "--year-dir", centralYear.string(), "--password", "heslo",
                       "add", "--name", "Prodejna Brno", "--stores", "1,3", "--series", "PA#YY#;",
                       "--folder", out.string(), "--addresses"});
        runBridge("vlrcen", centralYear, program, "?/IDPRODEJNY=1?/IDPRODEJNY", 0);
        centralFile = out / "PRENOSP1.S3C";
        // A fatal failure here, or in a run() call above, keeps the test body from starting, so
        // the tests can rely on a genuine central file.
        ASSERT_TRUE(fs::exists(centralFile));
    }

    void run(const std::string& name, const std::vector<std::string>& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform lets the tools run on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const velorin::testing::ToolRun r = velorin::testing::runProgram(
            fs::path(VELORIN_BIN_DIR) / name, arguments, {.environment = env, .timeoutMs = 300000});
        ASSERT_TRUE(r.finished && r.exitCode == 0) << name << "\n" << r.output;
    }

    // Returns the bridge's log for the caller to search. A switch is written as
    // "?/NAME=value?/NAME", so switches can simply be joined, and ERRORCLOSE is added to each run.
    // The counter gives every run its own parameter file: "~param1", "~param2" and so on.
    std::string runBridge(const std::string& bridge, const fs::path& year,
                          const fs::path& parameterFolder, const std::string& switches,
                          int expected) {
        const velorin::testing::ToolRun r = velorin::testing::RunBridgeUnattended(
            {program / bridge, parameterFolder, money, year}, "~param" + std::to_string(++runs),
            switches + "?/ERRORCLOSE=?/ERRORCLOSE");
        // The two bridges log in different places: the central's in Money's folder, the shop's
        // beside the program. The text is converted from Windows-1250 so that the Czech refusals
        // in this source can be found in it.
        const std::string log = fromWin1250(
            readBytes(bridge == "vlrcen" ? money / "VlrCLog.txt" : program / "VlrPLog.txt"));
        // These are EXPECT checks because a fatal assertion cannot be used in a function that
        // returns a value; the log is returned even after a failure.
        EXPECT_TRUE(r.finished) << bridge;
        EXPECT_EQ(r.exitCode, expected) << bridge << "\n" << r.output << log;
        return log;
    }

    // The shop's parameter folder is VLN_PROD under the program folder, while the central's is the
    // program folder itself.
    std::string importAtShop(const fs::path& file, int expected) {
        return runBridge("vlrprod", shopYear, program / "VLN_PROD",
                         "?/ISOUBOR=" + file.string() + "?/ISOUBOR", expected);
    }
    std::string importAtCentral(const fs::path& file, int expected) {
        return runBridge("vlrcen", centralYear, program, "?/ISOUBOR=" + file.string() + "?/ISOUBOR",
                         expected);
    }

    // The shop's sales export, as the export page's "OK" runs it.
    fs::path exportAtShop() {
        // The export runs inside the test process and not through vlrprod, so its options are
        // filled in by hand from the fixture's paths.
        velorin::test::ScriptedUserInterface ui;
        Reporter reporter(root / "VlrPExport.txt", ui);
        SalesExportOptions options;
        options.agendaFolder = shop.string() + "/";
        options.yearFolder = shopYear.string() + "/";
        options.tempFolder = (root / "ShopTemp").string() + "/";
        options.lastExportFolder = (root / "ShopLastExp").string() + "/";
        fs::create_directories(options.tempFolder);
        fs::create_directories(options.lastExportFolder);
        options.yearCode = "2026";
        options.settingsFile = shop / "VlrPSet.ini";
        options.centralGuid = TS3IniFile(shop / "Agenda.ini", RegionalFormats::czech())
                                  .ReadString("VLN_PROD", "GUIDCentraly", "");
        options.fileNamePattern = "PRODEJ.S3P";
        options.formats = RegionalFormats::czech();
        transfer::ShopToCentralTables tables;
        MoneyTableSet moneyTables(4);
        SalesExport exporter;
        EXPECT_EQ(exporter.Run(options, tables, moneyTables, reporter), Outcome::Done)
            << reporter.logText();
        // The result is taken from the last-export folder under its fixed name there, not under
        // the PRODEJ.S3P pattern set above.
        return fs::path(options.lastExportFolder) / "EXPFILE.S3P";
    }

    // What a refused import must leave as it was.
    std::string centralState() const {
        // The registry file is compared byte by byte, the tables by their row counts, so an added
        // document or stock card changes the string. The ";" keeps counts such as 1 and 23 apart
        // from 12 and 3.
        std::string state = readBytes(central / "VlrProdC.tld");
        for (const char* table : {"SKSEZDOK", "SKSEZPOL", "SZOBDOKL", "SZOBPOL", "SKSEZZAS"}) {
            // The stock table lies in the agenda folder, the document tables in the year folder.
            // The name is turned into a std::string because comparing two char pointers would
            // compare addresses.
            const fs::path folder = std::string(table) == "SKSEZZAS" ? central : centralYear;
            state += std::to_string(TableRows(folder / table).size()) + ";";
        }
        return state;
    }
    std::string shopState() const {
        std::string state = readBytes(shop / "VlrPSet.ini");
        // Stock is recorded by value, for instance "1/7=12;" for 12 pieces of card 7 in store 1,
        // so a changed amount shows even when no row is added. Row may be declared further down
        // because member function bodies see the whole class.
        for (const Row& item : TableRows(shop / "SKSEZZAS")) {
            state += item.at("Sklad") + "/" + item.at("Cislo") + "=" + item.at("Zásoba") + ";";
        }
        for (const char* table : {"SKKMKART", "SKSEZSKL"}) {
            state += std::to_string(TableRows(shop / table).size()) + ";";
        }
        return state + std::to_string(TableRows(shopYear / "SKSEZDOK").size());
    }

    using Row = std::map<std::string, std::string>;
    velorin::testing::TempFolder rootFolder{"hostile-e2e-"};
    // Members are initialised in the order they are declared, so rootFolder must stay above this
    // line.
    fs::path root = rootFolder.path();
    fs::path money, program, out, central, centralYear, shop, shopYear, centralFile;
    int runs = 0;
};

TEST_F(HostileFiles, TheShopRefusesAStockFileWithValuesMoneyCannotHold) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        std::string refusal;
    };
    const auto& zas = transfer::centralToShop::expZas();
    // Each refusal is a fragment that must occur in the log. It names the table, row and field or
    // the descriptor key, so a run that fails for another reason does not pass.
    const Case cases[] = {
        {"an endless stock", firstRecord(zas, "Zasoba", std::numeric_limits<double>::infinity()),
         "Přenosový soubor obsahuje v tabulce ImpZas.dat na řádku 1 v poli Zasoba hodnotu "
         "nekonečno, která není konečné číslo. Import nelze provést."},
        {"a stock that is no number",
         firstRecord(zas, "Zasoba", std::numeric_limits<double>::quiet_NaN()),
         "v poli Zasoba hodnotu NaN, která není číslo"},
        {"card 0", firstRecord(zas, "Cislo", FieldValue(std::int32_t{0})),
         "v poli Cislo hodnotu 0 mimo rozsah"},
        {"a store's date of 1e12", firstRecord(transfer::centralToShop::expSkl(), "PlatnoOd", 1e12),
         "ImpSkl.dat na řádku 1 v poli PlatnoOd hodnotu 1e+12, která není datum"},
        {"shop number 0", descriptorKey("IDProdejny", "0"),
         "hodnota IDProdejny v souboru Prenos.def (\"0\") není platné číslo prodejny"},
        // The shop reads its stock items and firms as streams, so together they
        // no longer pass a bound; their records without keys are refused.
        {"stock items and firms that held whole would pass the file's bound",
         [](const fs::path& folder) {
             nullRecordsNearTheirShares(
                 folder, {&transfer::centralToShop::expZas(), &transfer::centralToShop::expAdr()});
         },
         "Přenosový soubor obsahuje v tabulce ImpZas.dat na řádku 1 záznam bez hodnoty pole "
         "Cislo. Import nelze provést."},
    };
    // One snapshot serves all cases, since none may change anything; a write by one case would
    // also fail those after it.
    const std::string before = shopState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path hostile = out / "HOSTILE.S3C";
        rewrite(centralFile, root / "parts", hostile, c.change);
        const std::string log = importAtShop(hostile, 1);
        EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
        // Comparing inside EXPECT_TRUE keeps the raw bytes of both snapshots out of the failure
        // message.
        EXPECT_TRUE(shopState() == before) << "the shop's Money or settings changed";
    }
    // The genuine file is imported, after which a number far beyond it is refused.
    importAtShop(centralFile, 0);
    // The snapshot is taken again because the genuine import changes the shop. It also makes 1 the
    // last transfer read, the number the refusal below quotes.
    const std::string imported = shopState();
    const fs::path far = out / "FAR.S3C";
    // This is the largest signed 32-bit value, still a readable number, so it is its distance from
    // 1, far above 100 000, that gets it refused.
    rewrite(centralFile, root / "parts", far, descriptorKey("IDPrenosu", "2147483647"));
    const std::string log = importAtShop(far, 1);
    EXPECT_NE(log.find("Číslo tohoto přenosu (2147483647) je o více než 100 000 vyšší než číslo "
                       "naposledy načteného přenosu (1)."),
              std::string::npos)
        << log;
    EXPECT_TRUE(shopState() == imported) << "the shop's Money or settings changed";
}

TEST_F(HostileFiles, TheCentralRefusesASalesFileWithValuesMoneyCannotHold) {
    // The order matters: the shop takes over the central's file, then documents are made in it,
    // and only then is there a sales file to export. The fixed seed makes the sample repeatable.
    importAtShop(centralFile, 0);
    run("money-admin", {"sample", "shop", shop.string(), "--receipts", "5", "--cash-documents", "2",
                        "--lines", "2", "--seed", "3"});
    const fs::path genuine = exportAtShop();
    // Fatal, because every case below is a changed copy of this file.
    ASSERT_TRUE(fs::exists(genuine));
    const auto& dokl = transfer::shopToCentral::expDokl();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        std::string refusal;
    };
    const Case cases[] = {
        {"an amount of 1e300", firstRecord(dokl, "Celkem", 1e300),
         "Přenosový soubor obsahuje v tabulce ExpDokl.dat na řádku 1 v poli Celkem hodnotu "
         "1e+300 mimo rozsah, který Money v tomto poli uchová"},
        {"a date that is no number",
         firstRecord(dokl, "Datum", std::numeric_limits<double>::quiet_NaN()),
         "ExpDokl.dat na řádku 1 v poli Datum hodnotu NaN, která není číslo"},
        {"a date of -1e9", firstRecord(dokl, "Datum", -1e9),
         "v poli Datum hodnotu -1e+09, která není datum"},
        {"card 0",
         firstRecord(transfer::shopToCentral::expPol(), "IDKarty", FieldValue(std::int32_t{0})),
         "ExpPol.dat na řádku 1 v poli IDKarty hodnotu 0 mimo rozsah"},
        {"shop number 0", descriptorKey("IDProdejny", "0"),
         "hodnota IDProdejny v souboru Prenos.def (\"0\") není platné číslo prodejny"},
        {"a shop number that is no number", descriptorKey("IDProdejny", "abc"),
         "hodnota IDProdejny v souboru Prenos.def (\"abc\") není platné číslo prodejny"},
        {"a number far beyond the last", descriptorKey("IDPrenosu", "2147483647"),
         "Číslo tohoto přenosu (2147483647) je o více než 100 000 vyšší"},
        {"tables held whole that together pass the file's bound",
         [](const fs::path& folder) {
             // Leaving the other tables aside, nine tenths of the three shares must exceed 24 MiB,
             // so the shares have to add up to more than about 26.7 MiB. If the limits change,
             // this case may need other tables.
             nullRecordsNearTheirShares(
                 folder, {&transfer::shopToCentral::expSkl(), &transfer::shopToCentral::expPla2(),
                          &transfer::shopToCentral::expPla3()});
         },
         "Přenosový soubor nelze načíst, protože je příliš velký: jeho tabulky by po načtení "
         "zabraly v paměti více než 24 MiB, kolik smí zabrat celý soubor"},
        // The tables read record by record are bound by their records, not the
        // memory they would take whole: two million empty documents are
        // refused for their values.
        {"tables read record by record full of empty records",
         [](const fs::path& folder) {
             nullRecordsNearTheirShares(
                 folder, {&transfer::shopToCentral::expDokl(), &transfer::shopToCentral::expPol(),
                          &transfer::shopToCentral::expPla1(), &transfer::shopToCentral::expAdr()});
         },
         "Přenosový soubor obsahuje v tabulce ExpDokl.dat na řádku 1 záznam bez hodnoty pole ID"},
    };
    // Taken after the shop's steps, directly before the first hostile file is offered to the
    // central.
    const std::string before = centralState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path hostile = out / "HOSTILE.S3P";
        rewrite(genuine, root / "parts", hostile, c.change);
        const std::string log = importAtCentral(hostile, 1);
        EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
        EXPECT_TRUE(centralState() == before) << "the registry or Money changed";
    }
    // The genuine file still books.
    importAtCentral(genuine, 0);
    // The genuine import comes last because it changes the central. It shows that the refused
    // copies did not use up the transfer, and that the snapshot does notice a booking.
    EXPECT_FALSE(centralState() == before) << "the genuine file was not booked";
}

}  // namespace
}  // namespace velorin::shop::test
