// The shop bridge vlrprod exports its sales unattended (/EXPORT with
// /ESLOZKA or /FTP in the /AUTOEXPIMP parameter file), started as a real
// process on a shop built by money-admin: the delivered file is compared
// with the shop's Money tables, the marks and the transfer counter are
// checked, and the exit status and the log tell what happened. A failed
// upload keeps its file in the send archive, and later runs send it, so that
// every document reaches the server exactly once.
#include <gtest/gtest.h>

#include <QDate>

#include <set>

#include "FileMatchesMoney.h"
#include "SampleSalesShop.h"
#include "common/ini/IniFile.h"
#include "common/text/Codec.h"
#include "shop/export/SalesExport.h"
#include "support/BridgeRun.h"
#include "support/ModuleFtpRunner.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using Documents = std::multiset<std::string>;

constexpr const char* kSucceeded = "Požadovaná operace proběhla úspěšně.";
constexpr const char* kFailed = "Požadovaná operace nebyla dokončena.";

// "#P" + number for a receipt, "#X" + number for a cash document.
Documents DocumentsIn(const transfer::ShopToCentralTables& file) {
    Documents documents;
    for (const Record& row : file.mtExpDokl.records())
        documents.insert((row.asString("Typ") == "P" ? "#P" : "#X") +
                         std::to_string(row.asInteger("Cislo")));
    return documents;
}

class VlrprodExport : public ::testing::Test {
  protected:
    void SetUp() override {
        shop = BuildSampleSalesShop(folder.path());
        const fs::path program = ProgramFolderOf(shop);
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrprod", program / "vlrprod");
        bridge.program = program / "vlrprod";
        bridge.parameterFolder = program / "Vln_prod";
        bridge.moneyFolder = program;
        bridge.yearFolder = shop.year;
    }

    // One unattended export with `switches` besides /EXPORT; its exit status.
    int exportSales(const std::string& switches) {
        const std::string name = "~param" + std::to_string(++runs_);
        const testing::ToolRun run = testing::RunBridgeUnattended(
            bridge, name, "?/EXPORT=?/EXPORT " + switches + " ?/ERRORCLOSE=?/ERRORCLOSE");
        EXPECT_TRUE(run.finished) << run.output;
        EXPECT_FALSE(fs::exists(bridge.parameterFolder / name)) << "the bridge deletes it";
        return run.exitCode;
    }
    // The log of the last run, with its line breaks as "\n".
    std::string log() const {
        std::string text = fromWin1250(testing::readBytes(ProgramFolderOf(shop) / "VlrPLog.txt"));
        std::erase(text, '\r');
        return text;
    }
    bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }

    int lastTransferNumber() const {
        return IniFile(shop.settingsFile()).ReadInteger("MAIN", "IDPoslExpPrenosu", 0);
    }
    fs::path storedFile() const { return shop.lastExport / "EXPFILE.S3P"; }
    transfer::ShopToCentralTables read(const fs::path& file) {
        return ReadTransferFile(file, folder.path() / ("read" + std::to_string(++reads_)));
    }

    // What the export takes from the shop's Money: receipts with a number
    // and cash documents.
    Documents documentsInMoney() const {
        Documents documents;
        for (const auto& receipt : shop.rows("SKSEZDOK"))
            if (receipt.at("Typ") == "P" && !receipt.at("CisloDokla").empty())
                documents.insert("#P" + receipt.at("CDokladu"));
        for (const auto& cash : shop.rows("SZOBDOKL")) documents.insert("#X" + cash.at("Cislo"));
        return documents;
    }
    // Every document with an export mark, and how often it was exported.
    std::map<std::string, std::string> marks() const {
        std::map<std::string, std::string> exported;
        for (const auto& mark : shop.rows("XMLENTEX"))
            exported[mark.at("Entita") + mark.at("IDEntita")] = mark.at("ExpNo");
        return exported;
    }
    Documents markedDocuments() const {
        Documents documents;
        for (const auto& [document, count] : marks()) documents.insert(document);
        return documents;
    }
    // The documents of every file in `folder` whose name ends in ".S3P".
    Documents documentsInFiles(const fs::path& files) {
        Documents documents;
        for (const auto& entry : fs::directory_iterator(files)) {
            if (entry.path().extension() != ".S3P")
                continue;
            const Documents one = DocumentsIn(read(entry.path()));
            documents.insert(one.begin(), one.end());
        }
        return documents;
    }
    std::vector<std::string> archiveRows() const {
        return SendArchiveRows(shop.archive / "PROarchiv.dat");
    }

    // A new sale: receipt `number` with one line, paid by card.
    void sell(int number) {
        shop.addReceipt(number, "PR26" + std::to_string(number), Day(2026, 12, 14));
        shop.addItem(number, 1, 1, 1);
        shop.addPayment("S", number, "KAR", 10.5);
    }

    testing::TempFolder folder;
    SalesShop shop;
    testing::BridgeStart bridge;
    int runs_ = 0;
    int reads_ = 0;
};

TEST_F(VlrprodExport, ToAFolderTheFileArrivesEveryDocumentIsMarkedAndASecondRunFindsNothing) {
    // A folder that is not there: the page's check stops the run.
    const fs::path out = folder.path() / "Centrala";
    EXPECT_EQ(exportSales("?/ESLOZKA=" + out.string() + "?/ESLOZKA"), 1) << log();
    EXPECT_TRUE(logHas("CHYBA: zadaná složka " + out.string() +
                       " neexistuje nebo není přístupná. Pokud jde o síťovou složku, "
                       "zkontrolujte její dostupnost."))
        << log();
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(lastTransferNumber(), 0);

    fs::create_directories(out);
    const QString before = QDate::currentDate().toString("yyyy-MM-dd");
    ASSERT_EQ(exportSales("?/ESLOZKA=\"" + out.string() + "\"?/ESLOZKA"), 0) << log();
    const QString after = QDate::currentDate().toString("yyyy-MM-dd");

    // The default name pattern, with the export date and transfer number 1.
    std::vector<fs::path> delivered;
    for (const auto& entry : fs::directory_iterator(out)) delivered.push_back(entry.path());
    ASSERT_EQ(delivered.size(), 1u);
    const std::string name = delivered[0].filename().string();
    EXPECT_TRUE(name == (before + "-PROD7-1.S3P").toStdString() ||
                name == (after + "-PROD7-1.S3P").toStdString())
        << name;
    EXPECT_EQ(testing::readBytes(delivered[0]), testing::readBytes(storedFile()));
    const auto file = read(delivered[0]);
    EXPECT_EQ(DocumentsIn(file), documentsInMoney());
    ExpectFileMatchesMoney(shop, file);

    EXPECT_EQ(markedDocuments(), documentsInMoney());
    for (const auto& [document, count] : marks()) EXPECT_EQ(count, "1") << document;
    EXPECT_EQ(lastTransferNumber(), 1);
    EXPECT_TRUE(logHas("Automatický EXPORT prodejek z prodejny na skladovou centrálu")) << log();
    EXPECT_TRUE(logHas(std::string(kSucceeded) + "\nCelkový počet vyexportovaných dokladů: " +
                       std::to_string(documentsInMoney().size()) +
                       "\nByl vytvořen přenosový soubor a uložen do následující složky:\n" +
                       delivered[0].string()))
        << log();

    // Nothing new: no file, no new number, the marks as they were, status 3.
    EXPECT_EQ(exportSales("?/ESLOZKA=" + out.string() + "?/ESLOZKA"), 3) << log();
    EXPECT_TRUE(logHas(std::string(kNothingToExport) + "\n\n" + kFailed)) << log();
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    EXPECT_EQ(lastTransferNumber(), 1);
    for (const auto& [document, count] : marks()) EXPECT_EQ(count, "1") << document;
}

// A scheduler's export under a fixed name ("/ESOUBOR PRODEJ.S3P") while the
// central takes its files only now and then: no run replaces a file the
// central has not taken; the newer file waits in the send archive and reaches
// the folder at a later run once the name is free (also a run that finds no
// new sale), so every document arrives exactly once.
TEST_F(VlrprodExport, AFixedNameNeverReplacesAFileTheCentralHasNotTaken) {
    const fs::path out = folder.path() / "Centrala";
    fs::create_directories(out);
    const std::string switches =
        "?/ESLOZKA=" + out.string() + "?/ESLOZKA ?/ESOUBOR=PRODEJ.S3P?/ESOUBOR";
    const fs::path file = out / "PRODEJ.S3P";
    Documents taken;
    const auto centralTakes = [&] {
        ASSERT_TRUE(fs::exists(file));
        const Documents one = DocumentsIn(read(file));
        taken.insert(one.begin(), one.end());
        fs::remove(file);
    };

    ASSERT_EQ(exportSales(switches), 0) << log();
    const std::string first = testing::readBytes(file);
    sell(901);
    ASSERT_EQ(exportSales(switches), 0) << log();
    EXPECT_EQ(testing::readBytes(file), first) << "transfer 1 is still there";
    EXPECT_TRUE(logHas("je stále soubor PRODEJ.S3P, který skladová centrála dosud nepřevzala."))
        << log();
    EXPECT_EQ(MemTable::fromFile(shop.archive / "PROarchivslozka.dat").recordCount(), 1u);
    EXPECT_EQ(lastTransferNumber(), 2);

    centralTakes();
    EXPECT_EQ(exportSales(switches), 3) << log();  // nothing new, but transfer 2 goes in
    EXPECT_TRUE(logHas("byl uložen do složky " + out.string())) << log();
    centralTakes();
    EXPECT_EQ(MemTable::fromFile(shop.archive / "PROarchivslozka.dat").recordCount(), 0u);
    EXPECT_EQ(taken, documentsInMoney());
    EXPECT_EQ(taken.count("#P901"), 1u);
}

TEST_F(VlrprodExport, ToTheFtpServerUnderTheNameOfTheSwitch) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(shop.settingsFile(), server));
    ASSERT_EQ(exportSales("?/FTP=?/FTP ?/ESOUBOR=prodej-#cislo#.s3p?/ESOUBOR"), 0) << log();

    const fs::path uploaded = server.root() / "prodej-1.s3p";
    ASSERT_TRUE(fs::exists(uploaded));
    EXPECT_EQ(testing::readBytes(uploaded), testing::readBytes(storedFile()));
    const auto file = read(uploaded);
    EXPECT_EQ(DocumentsIn(file), documentsInMoney());
    ExpectFileMatchesMoney(shop, file);
    EXPECT_EQ(markedDocuments(), documentsInMoney());
    EXPECT_TRUE(logHas(std::string(kSucceeded) + "\nCelkový počet vyexportovaných dokladů: " +
                       std::to_string(documentsInMoney().size()) +
                       "\nByl vytvořen přenosový soubor s názvem prodej-1.s3p\n"
                       "Přenosový soubor byl umístěn na FTP server."))
        << log();
    EXPECT_TRUE(archiveRows().empty());
}

TEST_F(VlrprodExport, AFailedUploadIsKeptAndLaterRunsSendEveryDocumentExactlyOnce) {
    const std::string ftp = "?/FTP=?/FTP ?/ESOUBOR=PROD7-#CISLO#.S3P?/ESOUBOR";
    // Marked documents are all in files the archive keeps.
    const auto expectMarkedAreArchived = [this] {
        EXPECT_EQ(markedDocuments(), documentsInFiles(shop.archive));
    };

    // 1. The server goes down in the middle of the upload.
    {
        velorin::test::FtpTestServerOptions dying;
        dying.dieDuringUploadAfter = 1024;
        velorin::test::FtpTestServer broken(dying);
        ASSERT_TRUE(broken.running()) << broken.error();
        ASSERT_TRUE(velorin::test::UseFtpTestServer(shop.settingsFile(), broken));
        EXPECT_EQ(exportSales(ftp), 1) << log();
        EXPECT_NE(testing::readBytes(broken.root() / "PROD7-1.S3P"),
                  testing::readBytes(storedFile()));
    }
    EXPECT_TRUE(logHas("Při nahrávání souboru " + storedFile().string() +
                       " na FTP server (soubor PROD7-1.S3P) došlo k chybě. Soubor se nyní uložil "
                       "do pomocné složky a program se jej pokusí odeslat na FTP při příštím "
                       "exportu."))
        << log();
    EXPECT_TRUE(logHas(kFailed));
    EXPECT_EQ(archiveRows(), std::vector<std::string>{"PROPROD7-1.S3P>PROD7-1.S3P"});
    EXPECT_EQ(testing::readBytes(shop.archive / "PROPROD7-1.S3P"),
              testing::readBytes(storedFile()));
    EXPECT_EQ(markedDocuments(), documentsInMoney());
    expectMarkedAreArchived();

    // 2. A new sale while the server is down: its file waits after the first.
    sell(1001);
    EXPECT_EQ(exportSales(ftp), 1) << log();
    EXPECT_TRUE(logHas("(soubor PROD7-2.S3P) došlo k chybě.")) << log();
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROPROD7-1.S3P>PROD7-1.S3P",
                                                       "PROPROD7-2.S3P>PROD7-2.S3P"}));
    EXPECT_EQ(DocumentsIn(read(shop.archive / "PROPROD7-2.S3P")), Documents{"#P1001"});
    expectMarkedAreArchived();

    // 3. The server is back and nothing is new: the archive goes up without
    // a question, the run still ends as one that found nothing (status 3).
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(shop.settingsFile(), server));
    EXPECT_EQ(exportSales(ftp), 3) << log();
    EXPECT_TRUE(logHas(kNothingToExport)) << log();
    EXPECT_TRUE(archiveRows().empty());
    EXPECT_FALSE(fs::exists(shop.archive / "PROPROD7-1.S3P"));
    EXPECT_FALSE(fs::exists(shop.archive / "PROPROD7-2.S3P"));

    // 4. One more sale goes up as file 3.
    sell(1002);
    ASSERT_EQ(exportSales(ftp), 0) << log();
    EXPECT_TRUE(logHas("Byl vytvořen přenosový soubor s názvem PROD7-3.S3P")) << log();
    EXPECT_EQ(DocumentsIn(read(server.root() / "PROD7-3.S3P")), Documents{"#P1002"});
    EXPECT_EQ(lastTransferNumber(), 3);

    // Every document reached the server in exactly one file, and was
    // exported once.
    EXPECT_EQ(documentsInFiles(server.root()), documentsInMoney());
    EXPECT_EQ(markedDocuments(), documentsInMoney());
    for (const auto& [document, count] : marks()) EXPECT_EQ(count, "1") << document;
}

// Every secure route in turn, unattended: FTP over TLS (explicit and
// implicit, the certificate pinned), SFTP with key login and a known host,
// and e-mail straight through the SMTP server (/EMAIL). Each run's file
// reaches its server whole and holds exactly the new documents.
TEST_F(VlrprodExport, EverySecureRouteDeliversTheFileWhole) {
    using velorin::test::TestTls;
    velorin::test::FtpTestServerOptions explicitTls;
    explicitTls.tls = TestTls::Explicit;
    velorin::test::FtpTestServerOptions implicitTls;
    implicitTls.tls = TestTls::Implicit;
    velorin::test::FtpTestServer explicitServer(explicitTls);
    velorin::test::FtpTestServer implicitServer(implicitTls);
    velorin::test::SftpTestServer sftpServer;
    velorin::test::SmtpTestServer smtpServer;
    ASSERT_TRUE(explicitServer.running()) << explicitServer.error();
    ASSERT_TRUE(implicitServer.running()) << implicitServer.error();
    ASSERT_TRUE(sftpServer.running()) << sftpServer.error();
    ASSERT_TRUE(smtpServer.running()) << smtpServer.error();
    const std::string ftp = "?/FTP=?/FTP ?/ESOUBOR=PROD7-#CISLO#.S3P?/ESOUBOR";

    ASSERT_TRUE(velorin::test::UseTlsFtpTestServer(shop.settingsFile(), explicitServer,
                                                   FtpSecurity::ExplicitTls));
    ASSERT_EQ(exportSales(ftp), 0) << log();
    EXPECT_EQ(DocumentsIn(read(explicitServer.root() / "PROD7-1.S3P")), documentsInMoney());

    sell(1001);
    ASSERT_TRUE(velorin::test::UseTlsFtpTestServer(shop.settingsFile(), implicitServer,
                                                   FtpSecurity::ImplicitTls));
    ASSERT_EQ(exportSales(ftp), 0) << log();
    EXPECT_EQ(DocumentsIn(read(implicitServer.root() / "PROD7-2.S3P")), Documents{"#P1001"});

    sell(1002);
    ASSERT_TRUE(velorin::test::UseSftpTestServer(shop.settingsFile(), sftpServer));
    ASSERT_EQ(exportSales(ftp), 0) << log();
    EXPECT_EQ(DocumentsIn(read(sftpServer.root() / "PROD7-3.S3P")), Documents{"#P1002"});

    sell(1003);
    IniFile(shop.settingsFile()).WriteString("SETTING", "EmailAdresa", "centrala@example.cz");
    ASSERT_TRUE(
        velorin::test::UseSmtpTestServer(shop.settingsFile(), smtpServer, "prodejna@example.cz"));
    ASSERT_EQ(exportSales("?/EMAIL=?/EMAIL ?/ESOUBOR=PROD7-#CISLO#.S3P?/ESOUBOR"), 0) << log();
    const auto mails = smtpServer.parsedMessages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, "centrala@example.cz");
    EXPECT_EQ(mails[0].subject, "Přenosový soubor z prodejny \"Prodejna Brno\"");
    EXPECT_NE(mails[0].body.find("(přenos číslo 4)"), std::string::npos) << mails[0].body;
    EXPECT_EQ(mails[0].fileName, "PROD7-4.S3P");
    EXPECT_EQ(mails[0].attachment, testing::readBytes(storedFile()));
    testing::writeBytes(folder.path() / "mailed.S3P", mails[0].attachment);
    EXPECT_EQ(DocumentsIn(read(folder.path() / "mailed.S3P")), Documents{"#P1003"});
    EXPECT_TRUE(logHas("E-mail byl odeslán na adresu centrala@example.cz.")) << log();

    EXPECT_EQ(markedDocuments(), documentsInMoney());
    for (const auto& [document, count] : marks()) EXPECT_EQ(count, "1") << document;
    for (const std::string& secret :
         {explicitServer.password(), smtpServer.password(), sftpServer.keyPassphrase()})
        EXPECT_EQ(log().find(secret), std::string::npos) << secret;
}

// An unattended run trusts nothing new: an unpinned certificate or an
// unknown host key stops the upload with a Czech report naming the
// fingerprint, and the file waits in the send archive; a mail server that
// drops the connection keeps its file in the e-mail archive, and the next
// successful e-mail sends it too.
TEST_F(VlrprodExport, RefusedServersKeepTheFileForTheNextRun) {
    velorin::test::FtpTestServerOptions tlsOptions;
    tlsOptions.tls = velorin::test::TestTls::Explicit;
    velorin::test::FtpTestServer tls(tlsOptions);
    velorin::test::SftpTestServer sftp;
    ASSERT_TRUE(tls.running()) << tls.error();
    ASSERT_TRUE(sftp.running()) << sftp.error();
    const std::string ftp = "?/FTP=?/FTP ?/ESOUBOR=PROD7-#CISLO#.S3P?/ESOUBOR";

    ASSERT_TRUE(
        velorin::test::UseTlsFtpTestServer(shop.settingsFile(), tls, FtpSecurity::ExplicitTls));
    IniFile(shop.settingsFile()).WriteString("FTPSERVER", "FTPOtiskCertifikatu", "");
    EXPECT_EQ(exportSales(ftp), 1) << log();
    EXPECT_TRUE(logHas("Certifikát serveru nelze ověřit")) << log();
    EXPECT_TRUE(logHas(tls.certificate().fingerprint())) << log();
    EXPECT_FALSE(fs::exists(tls.root() / "PROD7-1.S3P"));
    EXPECT_EQ(archiveRows(), std::vector<std::string>{"PROPROD7-1.S3P>PROD7-1.S3P"});

    sell(1001);
    ASSERT_TRUE(velorin::test::UseSftpTestServer(shop.settingsFile(), sftp, false));
    EXPECT_EQ(exportSales(ftp), 1) << log();
    EXPECT_TRUE(logHas("Klíč SSH serveru není mezi známými servery")) << log();
    EXPECT_TRUE(logHas(sftp.hostKeyFingerprint())) << log();
    EXPECT_FALSE(fs::exists(sftp.root() / "PROD7-2.S3P"));
    EXPECT_FALSE(fs::exists(shop.agenda / "known_hosts"));
    EXPECT_EQ(archiveRows().size(), 2u);

    // E-mail without an SMTP server: nobody could press "send" in a mail
    // program, so the run refuses.
    IniFile(shop.settingsFile()).WriteString("SETTING", "EmailAdresa", "centrala@example.cz");
    const std::string email = "?/EMAIL=?/EMAIL ?/ESOUBOR=PROD7-#CISLO#.S3P?/ESOUBOR";
    sell(1002);
    EXPECT_EQ(exportSales(email), 1) << log();
    EXPECT_TRUE(
        logHas("při parametrickém spuštění lze přenosový soubor odeslat e-mailem jen přes "
               "SMTP server"))
        << log();

    // A server that cuts the message off, then a sound one.
    {
        velorin::test::SmtpTestServerOptions cutting;
        cutting.dropData = true;
        velorin::test::SmtpTestServer cut(cutting);
        ASSERT_TRUE(cut.running()) << cut.error();
        ASSERT_TRUE(
            velorin::test::UseSmtpTestServer(shop.settingsFile(), cut, "prodejna@example.cz"));
        EXPECT_EQ(exportSales(email), 1) << log();
        EXPECT_TRUE(cut.messages().empty());
    }
    EXPECT_TRUE(
        logHas("e-mailem (soubor PROD7-3.S3P) došlo k chybě. Soubor se nyní uložil do "
               "pomocné složky"))
        << log();
    EXPECT_EQ(SendArchiveRows(shop.archive / "PROarchivsmtp.dat"),
              std::vector<std::string>{"PROPROD7-3.S3P>PROD7-3.S3P"});

    sell(1003);
    velorin::test::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.running()) << smtp.error();
    ASSERT_TRUE(velorin::test::UseSmtpTestServer(shop.settingsFile(), smtp, "prodejna@example.cz"));
    ASSERT_EQ(exportSales(email), 0) << log();
    const auto mails = smtp.parsedMessages();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].fileName, "PROD7-4.S3P");
    EXPECT_EQ(mails[1].fileName, "PROD7-3.S3P");
    testing::writeBytes(folder.path() / "resent.S3P", mails[1].attachment);
    EXPECT_EQ(DocumentsIn(read(folder.path() / "resent.S3P")), Documents{"#P1002"});
    EXPECT_TRUE(SendArchiveRows(shop.archive / "PROarchivsmtp.dat").empty());
    // The FTP archive waits for the next upload; nothing mailed it.
    EXPECT_EQ(archiveRows().size(), 2u);
}

}  // namespace
}  // namespace velorin::shop::test
