// The whole round trip with real processes: money-admin builds a central
// with sample data and a shop, vlrcen exports for the shop, vlrprod imports
// the file, the shop sells (money-admin's sample sales) and exports its sales,
// and vlrcen imports them unattended through the real mons3. The central's
// tables are then compared with the shop's documents; importing the same file
// again books nothing.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/Codec.h"
#include "common/ui/Reporter.h"
#include "shop/export/SalesExport.h"
#include "shop/import/ShopImportFixture.h"
#include "support/BridgeRun.h"
#include "support/ModuleFtpRunner.h"
#include "support/ScriptedUserInterface.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;

// An unreadable or missing file gives an empty string, because the stream buffer is at its end at
// once. Failure messages can therefore add a log that no program has written yet.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Google Test builds a new fixture for each test, so each gets its own folder tree, agendas and
// run counter. A test first calls stockTheShopAndSell, then gets the shop's file through
// exportAtShop or a vlrprod run, and ends with vlrcen imports whose tables and log it checks.
class SalesImportRoundTrip : public ::testing::Test {
  protected:
    // The order matters: the sample central creates the Money tree, money-admin adds the shop
    // agenda to it, and vlrreg registers the shop in the central agenda made before. A tool that
    // fails is recorded by run without stopping the set-up, so the first reported failure is the
    // one to look at.
    void SetUp() override {
        money = root / "Money";
        program = root / "Velorin";
        out = root / "Prodejna";
        fs::create_directories(program);
        fs::create_directories(out);
        // The bridges run from copies, so that the shop bridge's log, which is read from this
        // folder, stays inside the test's tree.
        for (const char* name : {"vlrcen", "vlrprod"}) {
            fs::copy_file(fs::path(VELORIN_BIN_DIR) / name, program / name);
        }
        fs::create_directories(program / "PrintFrm");
        for (const char* name : {"_#P_UPDADR.def", "_#P_NOUPDADR.def"}) {
            fs::copy_file(fs::path(VELORIN_BIN_DIR) / "PrintFrm" / name,
                          program / "PrintFrm" / name);
        }
        velorin::testing::SampleCentralOptions sample;
        // Must name the same folder as `money` above, which the later steps use to find the
        // agendas.
        sample.programFolder = "Money";
        // The same password is passed to vlrreg below and is the default of runBridge; change all
        // three together.
        sample.users = {{"Novák", "heslo"}};
        sample.addresses = 20;
        sample.seed = 11;
        const velorin::testing::SampleCentral made =
            velorin::testing::makeSampleCentral(root, sample);
        central = made.agenda;
        centralYear = made.year;
        run("money-admin", {"agenda", money.string(), "--code", "PRO", "--name", "Prodejna Brno",
                            "--year", "2026", "--shop"});
        // The folder names are built by hand from the arguments just given: code PRO leads to
        // AGENDA.PRO and year 2026 to ROK.2026. Another code or year there needs the same change
        // here.
        shop = money / "DATA" / "AGENDA.PRO";
        shopYear = shop / "ROK.2026";
        // The tests rely on this being shop number 1: the central's export is asked for with
        // IDPRODEJNY=1 and its file is expected as PRENOSP1.S3C in the folder registered here.
        run("vlrreg", {central.string(), "--year-dir", centralYear.string(), "--password", "heslo",
                       "add", "--name", "Prodejna Brno", "--stores", "1,3", "--series", "PA#YY#;",
                       "--folder", out.string(), "--addresses"});
    }

    // One of our programs; its exit code.
    int run(const std::string& name, const std::vector<std::string>& arguments,
            const fs::path& folder = VELORIN_BIN_DIR, int expected = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform lets the programs start on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELORIN_AUTOCLOSE_SECONDS", "0");
        const velorin::testing::ToolRun r = velorin::testing::runProgram(
            folder / name, arguments, {.environment = env, .timeoutMs = 300000});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns int.
        EXPECT_TRUE(r.finished) << name;
        // The streamed logs are read only when the check fails. They are converted from
        // Windows-1250 so that Czech text is readable in the test's UTF-8 output.
        EXPECT_EQ(r.exitCode, expected) << name << "\n"
                                        << r.output << fromWin1250(readBytes(money / "VlrCLog.txt"))
                                        << fromWin1250(readBytes(program / "VlrPLog.txt"));
        return r.exitCode;
    }

    // A bridge started unattended with `switches` in its parameter file.
    int runBridge(const std::string& bridge, const fs::path& year, const fs::path& parameterFolder,
                  const std::string& switches, int expected,
                  const std::string& password = "heslo") {
        // The password goes into the start data and not into `switches`, so a test can try a wrong
        // one with otherwise equal parameters.
        velorin::testing::BridgeStart start{program / bridge, parameterFolder, money, year};
        start.password = password;
        // Each run gets its own parameter file name: ~param1, then ~param2. A switch is opened by
        // ?/NAME= and closed by ?/NAME, with nothing between them for a plain flag. So
        // "?/IDPRODEJNY=1?/IDPRODEJNY" becomes
        // "?/IDPRODEJNY=1?/IDPRODEJNY?/ERRORCLOSE=?/ERRORCLOSE".
        const velorin::testing::ToolRun r = velorin::testing::RunBridgeUnattended(
            start, "~param" + std::to_string(++runs), switches + "?/ERRORCLOSE=?/ERRORCLOSE");
        EXPECT_TRUE(r.finished) << bridge;
        // The tests use three codes: 0 for work done, 1 for a refused import and 3 for nothing to
        // do.
        EXPECT_EQ(r.exitCode, expected) << bridge << "\n"
                                        << r.output << fromWin1250(readBytes(money / "VlrCLog.txt"))
                                        << fromWin1250(readBytes(program / "VlrPLog.txt"));
        return r.exitCode;
    }

    // The shop's sales export, as the export page's "OK" runs it.
    fs::path exportAtShop() {
        // The export runs inside the test process with a scripted user interface, not through
        // vlrprod. The SFTP and e-mail tests cover the shop's bridge instead.
        velorin::test::ScriptedUserInterface ui;
        Reporter reporter(root / "VlrPExport.txt", ui);
        SalesExportOptions options;
        // path::string() gives no trailing slash here, so one is added to each of the four folder
        // options.
        options.agendaFolder = shop.string() + "/";
        options.yearFolder = shopYear.string() + "/";
        options.tempFolder = (root / "ShopTemp").string() + "/";
        options.lastExportFolder = (root / "ShopLastExp").string() + "/";
        fs::create_directories(options.tempFolder);
        fs::create_directories(options.lastExportFolder);
        options.yearCode = "2026";
        options.settingsFile = shop / "VlrPSet.ini";
        // Read from the shop's agenda at the time of the call, with an empty string when the key
        // is absent. Call this method after stockTheShopAndSell, so that the shop has already
        // imported a file of its central.
        options.centralGuid = TS3IniFile(shop / "Agenda.ini", RegionalFormats::czech())
                                  .ReadString("VLN_PROD", "GUIDCentraly", "");
        options.fileNamePattern = "PRODEJ.S3P";
        options.formats = RegionalFormats::czech();
        transfer::ShopToCentralTables tables;
        MoneyTableSet moneyTables(4);
        SalesExport exporter;
        // A failed export does not end the method; the copy below then throws if the export left
        // no file, which also fails the test.
        EXPECT_EQ(exporter.Run(options, tables, moneyTables, reporter), Outcome::Done)
            << reporter.logText();
        const fs::path file = out / "PRODEJ.S3P";
        // copy_file without options throws when the target exists, so a second call in one test
        // works only after PRODEJ.S3P has been removed.
        fs::copy_file(fs::path(options.lastExportFolder) / "EXPFILE.S3P", file);
        return file;
    }

    // Central to shop: the shop gets its stock, cards and partners, and sells.
    void stockTheShopAndSell() {
        // The three steps build on each other: the central's file must exist before the shop can
        // import it, and the sample sales come last so that they can use the cards and stock it
        // brought.
        runBridge("vlrcen", centralYear, program, "?/IDPRODEJNY=1?/IDPRODEJNY", 0);
        // A fatal failure leaves only this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or
        // they would go on with an unstocked shop.
        ASSERT_TRUE(fs::exists(out / "PRENOSP1.S3C"));
        runBridge("vlrprod", shopYear, program / "VLN_PROD",
                  "?/ISOUBOR=" + (out / "PRENOSP1.S3C").string() + "?/ISOUBOR", 0);
        run("money-admin", {"sample", "shop", shop.string(), "--receipts", "25", "--cash-documents",
                            "4", "--lines", "3", "--seed", "3"});
    }

    // Members are initialised in the order of declaration, so rootFolder must stay above root,
    // which takes its path from it.
    velorin::testing::TempFolder rootFolder{"salesimport-e2e-"};
    fs::path root = rootFolder.path();
    fs::path money, program, out, central, centralYear, shop, shopYear;
    int runs = 0;
};

// Rows by the value of one field.
std::map<std::string, Row> byField(const std::vector<Row>& rows, const std::string& field) {
    // A later row with the same value replaces the earlier one. Two documents booked under one
    // number thus count once, and the size checks against the shop's rows fail.
    std::map<std::string, Row> keyed;
    for (const Row& row : rows) keyed[row.at(field)] = row;
    return keyed;
}

double number(const Row& row, const std::string& field) {
    // Throws when the field is missing or its text does not start with a number, which ends the
    // test as a failure.
    return std::stod(row.at(field));
}

TEST_F(SalesImportRoundTrip, TheCentralBooksTheShopsSalesOnceAndOnlyOnce) {
    ASSERT_NO_FATAL_FAILURE(stockTheShopAndSell());
    const fs::path file = exportAtShop();
    ASSERT_TRUE(fs::exists(file));
    // Taken before the import, since /DELETE removes the original and the last step needs the same
    // content again.
    fs::copy_file(file, root / "PRODEJ-kopie.S3P");

    // Must be read before the import. The key is store/card, so card 17 in store 1 is "1/17"; the
    // sales lines below build the same key from CSkladu and CKmenKarty.
    std::map<std::string, double> stockBefore;
    for (const Row& item : TableRows(central / "SKSEZZAS"))
        stockBefore[item.at("Sklad") + "/" + item.at("Cislo")] = number(item, "Zásoba");

    // The central imports unattended; every document is booked, the file goes.
    runBridge("vlrcen", centralYear, program,
              "?/ISOUBOR=" + file.string() + "?/ISOUBOR?/DELETE=?/DELETE", 0);
    EXPECT_FALSE(fs::exists(file));

    const auto shopReceipts = TableRows(shopYear / "SKSEZDOK");
    const auto centralReceipts = byField(TableRows(centralYear / "SKSEZDOK"), "CisloDokla");
    ASSERT_EQ(centralReceipts.size(), shopReceipts.size());
    // Both sides are read in the order of document and line number, so the lines of one receipt
    // can be compared by position.
    const auto shopLines = TableRows(shopYear / "SKSEZPOL", "CDokladu+CisloPoloz");
    const auto centralLines = TableRows(centralYear / "SKSEZPOL", "CDokladu+CisloPoloz");
    ASSERT_EQ(centralLines.size(), shopLines.size());
    for (const Row& receipt : shopReceipts) {
        // This string hides the function number() until the end of the loop body.
        const std::string number = receipt.at("CisloDokla");
        SCOPED_TRACE(number);
        ASSERT_TRUE(centralReceipts.count(number));
        const Row& booked = centralReceipts.at(number);
        // Values are compared as text, so even a different number of decimals counts as a
        // difference.
        for (const char* field :
             {"Celkem", "Vystavil", "Zaklad0", "Zaklad5", "Zaklad22", "DPH5", "DPH22"}) {
            EXPECT_EQ(booked.at(field), receipt.at(field)) << field;
        }
        // The document carries the day only.
        EXPECT_EQ(booked.at("Datum "), receipt.at("Datum ").substr(0, 10));
        // The receipts were paired by CisloDokla, but lines refer to CDokladu. Each side's lines
        // are picked by its own CDokladu, so the central may number its documents differently from
        // the shop.
        std::vector<Row> sold, bookedLines;
        for (const Row& line : shopLines)
            if (line.at("CDokladu") == receipt.at("CDokladu"))
                sold.push_back(line);
        for (const Row& line : centralLines)
            if (line.at("CDokladu") == booked.at("CDokladu"))
                bookedLines.push_back(line);
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(bookedLines.size(), sold.size());
        for (std::size_t i = 0; i < sold.size(); ++i) {
            for (const char* field :
                 {"CSkladu", "CKmenKarty", "PocetMJ", "Cena", "DPH", "Vratka", "Nazev"}) {
                EXPECT_EQ(bookedLines[i].at(field), sold[i].at(field)) << field << " line " << i;
            }
        }
    }

    // The central's stock fell by what the shop sold (and rose by returns).
    std::map<std::string, double> expected = stockBefore;
    for (const Row& line : shopLines) {
        // A sale lowers the stock and a return raises it, whichever sign the return's quantity
        // has. From 10 pieces, a sale of 3 leaves 7, and a return of 2 or -2 then gives 9.
        const double quantity = number(line, "PocetMJ");
        expected[line.at("CSkladu") + "/" + line.at("CKmenKarty")] +=
            line.at("Vratka") == "1" ? std::fabs(quantity) : -quantity;
    }
    // Runs over the central's whole stock, so items the shop did not sell must be unchanged. The
    // tolerance only absorbs rounding from adding doubles.
    for (const Row& item : TableRows(central / "SKSEZZAS")) {
        const std::string key = item.at("Sklad") + "/" + item.at("Cislo");
        EXPECT_NEAR(number(item, "Zásoba"), expected[key], 1e-9) << key;
    }

    // Cash documents and payments, written by the bridge itself.
    const auto shopCash = TableRows(shopYear / "SZOBDOKL");
    const auto centralCash = byField(TableRows(centralYear / "SZOBDOKL"), "Doklad");
    ASSERT_EQ(centralCash.size(), shopCash.size());
    for (const Row& cash : shopCash) {
        SCOPED_TRACE(cash.at("Doklad"));
        // at() throws for a document the central lacks, so a missing number fails the test even
        // when the counts agree.
        const Row& booked = centralCash.at(cash.at("Doklad"));
        for (const char* field : {"DRada", "DCislo", "Vydej", "DatVyst", "Celkem", "CelkemPen",
                                  "Vystavil", "KomuOdKoho", "Popis"}) {
            EXPECT_EQ(booked.at(field), cash.at(field)) << field;
        }
    }
    EXPECT_EQ(TableRows(centralYear / "SZOBPOL").size(), TableRows(shopYear / "SZOBPOL").size());

    // The card counts the transfer.
    const std::string log = fromWin1250(readBytes(money / "VlrCLog.txt"));
    EXPECT_NE(log.find("Automatický IMPORT prodejek z prodejny na skladovou centrálu"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Požadovaná operace proběhla úspěšně."), std::string::npos) << log;
    // The sign-in password must not reach the log.
    EXPECT_EQ(log.find("heslo"), std::string::npos);

    // The same file again: no new file, nothing booked, nothing to do (3).
    runBridge("vlrcen", centralYear, program,
              "?/ISOUBOR=\"" + (root / "PRODEJ-kopie.S3P").string() + "\"?/ISOUBOR", 3);
    // The counts must still equal those taken from the shop before the first import. The copy has
    // another name and folder than the booked file, so recognising it cannot depend on the path.
    EXPECT_EQ(TableRows(centralYear / "SKSEZDOK").size(), shopReceipts.size());
    EXPECT_EQ(TableRows(centralYear / "SZOBDOKL").size(), shopCash.size());
    EXPECT_NE(fromWin1250(readBytes(money / "VlrCLog.txt"))
                  .find("V tuto chvíli není k dispozici žádný nový přenosový soubor z prodejny."),
              std::string::npos);
    // This run had no /DELETE, so the file stays.
    EXPECT_TRUE(fs::exists(root / "PRODEJ-kopie.S3P"));
}

// Money's run refuses the sign-in: nothing is booked, nothing counts as
// imported, the file stays. The next unattended run books all of it; after
// that the same file is no new file.
TEST_F(SalesImportRoundTrip, ReceiptsMoneyRefusedAreBookedByTheNextUnattendedRun) {
    ASSERT_NO_FATAL_FAILURE(stockTheShopAndSell());
    const fs::path file = exportAtShop();
    // Shared by both runs, which differ only in the password and the expected exit code.
    const std::string switches = "?/ISOUBOR=" + file.string() + "?/ISOUBOR?/DELETE=?/DELETE";

    runBridge("vlrcen", centralYear, program, switches, 1, "jiné heslo");
    // Read before the second run adds its own text.
    const std::string refused = fromWin1250(readBytes(money / "VlrCLog.txt"));
    EXPECT_NE(refused.find("Money neimportovalo žádnou z prodejek přenosového souboru"),
              std::string::npos)
        << refused;
    EXPECT_EQ(refused.find("jiné heslo"), std::string::npos);
    EXPECT_TRUE(TableRows(centralYear / "SKSEZDOK").empty());
    // The bridge writes cash documents and payments itself, so it must hold them back too when
    // Money refuses the receipts.
    EXPECT_TRUE(TableRows(centralYear / "SZOBDOKL").empty());
    EXPECT_TRUE(TableRows(centralYear / "SZOBPOL").empty());
    // The file must survive in spite of /DELETE, since the next run reads it again.
    ASSERT_TRUE(fs::exists(file));

    runBridge("vlrcen", centralYear, program, switches, 0);
    EXPECT_EQ(TableRows(centralYear / "SKSEZDOK").size(), TableRows(shopYear / "SKSEZDOK").size());
    EXPECT_EQ(TableRows(centralYear / "SZOBDOKL").size(), TableRows(shopYear / "SZOBDOKL").size());
    EXPECT_EQ(TableRows(centralYear / "SZOBPOL").size(), TableRows(shopYear / "SZOBPOL").size());
    const std::string booked = fromWin1250(readBytes(money / "VlrCLog.txt"));
    EXPECT_NE(booked.find("Požadovaná operace proběhla úspěšně."), std::string::npos) << booked;
    EXPECT_FALSE(fs::exists(file));
}

// The unattended import with /FTP: the shop's file is fetched from the
// central's FTP server, booked, and deleted there (/DELETE). A name that is
// not on the server books nothing and ends with 3 (nothing to do).
TEST_F(SalesImportRoundTrip, TheCentralFetchesTheSalesFromItsFtpServerAndDeletesThem) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(central / "VlrCSet.ini", server));
    ASSERT_NO_FATAL_FAILURE(stockTheShopAndSell());
    const fs::path file = exportAtShop();
    server.putFile("PRODEJ.S3P", readBytes(file));
    // With the local copy gone, the sales can reach the central only from the server.
    fs::remove(file);

    runBridge("vlrcen", centralYear, program, "?/ISOUBOR=CHYBI.S3P?/ISOUBOR?/FTP=?/FTP", 3);
    EXPECT_NE(fromWin1250(readBytes(money / "VlrCLog.txt"))
                  .find("Soubor CHYBI.S3P na FTP serveru neexistuje."),
              std::string::npos)
        << fromWin1250(readBytes(money / "VlrCLog.txt"));
    // Checked before the good run, which fills the same table.
    EXPECT_TRUE(TableRows(centralYear / "SKSEZDOK").empty());

    runBridge("vlrcen", centralYear, program,
              "?/ISOUBOR=PRODEJ.S3P?/ISOUBOR?/FTP=?/FTP?/DELETE=?/DELETE", 0);
    EXPECT_EQ(TableRows(centralYear / "SKSEZDOK").size(), TableRows(shopYear / "SKSEZDOK").size());
    EXPECT_EQ(TableRows(centralYear / "SZOBDOKL").size(), TableRows(shopYear / "SZOBDOKL").size());
    // Together with /FTP, /DELETE applies to the file on the server.
    EXPECT_FALSE(fs::exists(server.root() / "PRODEJ.S3P"));
    const std::string log = fromWin1250(readBytes(money / "VlrCLog.txt"));
    EXPECT_NE(log.find("Požadovaná operace proběhla úspěšně."), std::string::npos) << log;
    EXPECT_EQ(log.find(server.password()), std::string::npos);
}

// Shop to central over SFTP, both unattended through the real bridges: the
// shop uploads its sales (key login, the host in its known-hosts file), the
// central fetches the file the same way with its own known-hosts file,
// books it and deletes it on the server.
TEST_F(SalesImportRoundTrip, TheShopsSalesTravelBySftpAndAreBookedAtTheCentral) {
    velorin::test::SftpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_NO_FATAL_FAILURE(stockTheShopAndSell());
    ASSERT_TRUE(velorin::test::UseSftpTestServer(shop / "VlrPSet.ini", server));
    ASSERT_TRUE(velorin::test::UseSftpTestServer(central / "VlrCSet.ini", server));

    // Here the shop's own bridge exports and uploads in one run; /ESOUBOR gives the name under
    // which the file appears on the server.
    runBridge("vlrprod", shopYear, program / "VLN_PROD",
              "?/EXPORT=?/EXPORT?/FTP=?/FTP?/ESOUBOR=PRODEJ.S3P?/ESOUBOR", 0);
    // Fatal, because the central's run has nothing to fetch without it.
    ASSERT_TRUE(fs::exists(server.root() / "PRODEJ.S3P"));

    runBridge("vlrcen", centralYear, program,
              "?/ISOUBOR=PRODEJ.S3P?/ISOUBOR?/FTP=?/FTP?/DELETE=?/DELETE", 0);
    EXPECT_EQ(TableRows(centralYear / "SKSEZDOK").size(), TableRows(shopYear / "SKSEZDOK").size());
    EXPECT_EQ(TableRows(centralYear / "SZOBDOKL").size(), TableRows(shopYear / "SZOBDOKL").size());
    EXPECT_FALSE(fs::exists(server.root() / "PRODEJ.S3P"));
    const std::string log = fromWin1250(readBytes(money / "VlrCLog.txt"));
    EXPECT_EQ(log.find(server.keyPassphrase()), std::string::npos);
}

// Shop to central by e-mail straight through SMTP (/EMAIL): the attachment
// the server received is the shop's file, and the central books it.
TEST_F(SalesImportRoundTrip, TheShopsSalesMailedThroughSmtpAreBookedAtTheCentral) {
    velorin::test::SmtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_NO_FATAL_FAILURE(stockTheShopAndSell());
    // This is the recipient; the address passed to UseSmtpTestServer below is the shop's own, as
    // sender.
    IniFile(shop / "VlrPSet.ini").WriteString("SETTING", "EmailAdresa", "centrala@example.cz");
    ASSERT_TRUE(
        velorin::test::UseSmtpTestServer(shop / "VlrPSet.ini", server, "prodejna@example.cz"));

    runBridge("vlrprod", shopYear, program / "VLN_PROD",
              "?/EXPORT=?/EXPORT?/EMAIL=?/EMAIL?/ESOUBOR=PRODEJ.S3P?/ESOUBOR", 0);
    const auto mails = server.parsedMessages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].fileName, "PRODEJ.S3P");
    const fs::path mailed = out / "PRODEJ.S3P";
    // The central imports exactly the bytes the server received, so damage to the attachment on
    // its way would show up in the import.
    velorin::testing::writeBytes(mailed, mails[0].attachment);

    runBridge("vlrcen", centralYear, program, "?/ISOUBOR=" + mailed.string() + "?/ISOUBOR", 0);
    EXPECT_EQ(TableRows(centralYear / "SKSEZDOK").size(), TableRows(shopYear / "SKSEZDOK").size());
    EXPECT_EQ(TableRows(centralYear / "SZOBDOKL").size(), TableRows(shopYear / "SZOBDOKL").size());
    // The shop's log is checked here, because in this test it is the shop that signs in to the
    // mail server.
    EXPECT_EQ(fromWin1250(readBytes(program / "VlrPLog.txt")).find(server.password()),
              std::string::npos);
}

}  // namespace
}  // namespace velorin::shop::test
