// A chain of forty shops on one central, with the real programs: money-admin
// builds the central and each shop's own installation, vlrreg their cards; one
// vlrcrun run exports for every shop, each shop (vlrprod) imports its file,
// sells and exports its sales into one shared folder, where a duplicate, a
// file with a gap in its numbers, another central's file and a damaged file
// join them; one vlrcrun run books them all. Every document is booked once,
// the refused files stay, the summary and "vlrreg status" tell each shop's
// state.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "accounting/TBFTable.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/text/Codec.h"
#include "support/BridgeRun.h"
#include "support/ModuleFtpRunner.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"
#include "support/ToolRun.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;
using velorin::testing::ToolRun;

constexpr int kShops = 40;
constexpr int kReceipts = 3;

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `work(i)` for i = 1..count on a few threads at once: the shops are
// machines of their own, each with its own program folder.
template <typename Work>
void forEveryShop(int count, Work work) {
    std::atomic<int> next{1};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i <= count; i = next++) {
                work(i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

class ChainEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        velorin::testing::SampleCentralOptions sample;
        sample.programFolder = "Money";
        sample.users = {{"Novák", "heslo"}};
        sample.stores = 1;
        sample.cards = 20;
        sample.addresses = 5;
        const velorin::testing::SampleCentral made =
            velorin::testing::makeSampleCentral(root, sample);
        ASSERT_FALSE(HasFatalFailure());
        money = made.program;
        central = made.agenda;
        centralYear = made.year;
        fs::create_directories(money / "VLN_CEN");
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrcen", money / "VLN_CEN" / "vlrcen");
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrcrun", money / "vlrcrun");
        fs::copy(fs::path(VELORIN_BIN_DIR) / "PrintFrm", money / "VLN_CEN" / "PrintFrm",
                 fs::copy_options::recursive);
        fs::create_directories(out);
        fs::create_directories(in);
        addSeries();
        forEveryShop(shops, [this](int i) { makeShop(i); });
    }

    // The central's number series of every shop's receipts and cash documents.
    void addSeries() {
        auto series = money::CreateTBFTable();
        ASSERT_EQ(series->Open((centralYear / "CISRADY").string()), money::kStatusOk);
        for (int i = 1; i <= shops; ++i) {
            for (const std::string& code : {"S" + twoDigits(i) + "26", "K" + twoDigits(i) + "26"}) {
                series->Append();
                series->SetFieldValue("Rada", code);
                series->SetFieldValue("Nazev", "Prodejna " + twoDigits(i));
                series->SetFieldValue("Cislo", 1);
                series->SetFieldValue("Nuly", true);
                series->SetFieldValue("PocetMist", 5);
                series->SetFieldValue("SJ", code[0] == 'S');
                ASSERT_EQ(series->Post(), money::kStatusOk);
            }
        }
        series->Close();
    }

    // Each shop is a Money installation of its own, as on its own machine.
    void makeShop(int i) {
        const fs::path bin = shopProgram(i);
        run("money-admin", {"init", bin.string()});
        run("money-admin", {"agenda", bin.string(), "--code", "PRO", "--name",
                            "Prodejna " + twoDigits(i), "--year", "2026", "--shop"});
        fs::create_directories(bin / "VLN_PROD");
        std::error_code ec;
        fs::create_hard_link(fs::path(VELORIN_BIN_DIR) / "vlrprod", bin / "vlrprod", ec);
        if (ec) {
            fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrprod", bin / "vlrprod");
        }
    }

    fs::path shopProgram(int i) const { return root / "Prodejny" / twoDigits(i); }
    fs::path shopAgenda(int i) const { return shopProgram(i) / "DATA" / "AGENDA.PRO"; }

    // The shop cards, in a registry that once held a shop whose card was
    // deleted: IDs 1 to 40 follow the cards' order.
    void addCards(const std::vector<std::string>& delivery) {
        for (int i = 1; i <= shops; ++i) {
            std::vector<std::string> arguments = {central.string(),
                                                  "--year-dir",
                                                  centralYear.string(),
                                                  "--password",
                                                  "heslo",
                                                  "add",
                                                  "--name",
                                                  "Prodejna " + twoDigits(i),
                                                  "--stores",
                                                  "1",
                                                  "--series",
                                                  "S" + twoDigits(i) + "#YY#;"};
            arguments.insert(arguments.end(), delivery.begin(), delivery.end());
            run("vlrreg", arguments);
        }
    }

    ToolRun run(const std::string& name, const std::vector<std::string>& arguments,
                int expected = 0) {
        const ToolRun r = velorin::testing::runProgram(
            fs::path(VELORIN_BIN_DIR) / name, arguments,
            {.environment = velorin::testing::UnattendedEnvironment(), .timeoutMs = 120000});
        EXPECT_TRUE(r.finished) << name;
        EXPECT_EQ(r.exitCode, expected) << name << "\n" << r.output;
        return r;
    }

    ToolRun vlrcrun(const std::vector<std::string>& switches, int expected) {
        std::vector<std::string> arguments = {"/AGENDA", "CEN", "/ROK", "2026", "/HESLO", "heslo"};
        arguments.insert(arguments.end(), switches.begin(), switches.end());
        const ToolRun r = velorin::testing::runProgram(
            money / "vlrcrun", arguments,
            {.environment = velorin::testing::UnattendedEnvironment(), .timeoutMs = 280000});
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, expected) << r.output << centralLog();
        return r;
    }

    std::string centralLog() const { return fromWin1250(readBytes(money / "VlrCLog.txt")); }

    // The shop's own unattended run; its log is in its own folder.
    void shopRun(int i, const std::string& switches) {
        const fs::path bin = shopProgram(i);
        const ToolRun r = velorin::testing::RunBridgeUnattended(
            {bin / "vlrprod", bin / "VLN_PROD", bin, shopAgenda(i) / "ROK.2026"},
            "~param" + std::to_string(++shopRuns_[i]), switches + "?/ERRORCLOSE=?/ERRORCLOSE");
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << "shop " << i << "\n"
                                 << r.output << fromWin1250(readBytes(bin / "VlrPLog.txt"));
    }

    // The shop takes its file, sells and sends its sales.
    void shopDay(int i) {
        shopRun(i, "?/ISOUBOR=" + (out / ("PRENOSP" + std::to_string(i) + ".S3C")).string() +
                       "?/ISOUBOR");
        sell(i);
        if (i == 3) {
            // Shop 3's first file never reached the central.
            IniFile(shopAgenda(i) / "VlrPSet.ini").WriteInteger("MAIN", "IDPoslExpPrenosu", 1);
        }
        shopRun(i, "?/EXPORT=?/EXPORT?/ESOUBOR=PRODEJ" + twoDigits(i) +
                       ".S3P?/ESOUBOR?/ESLOZKA=" + in.string() + "/?/ESLOZKA");
    }

    void sell(int i) {
        run("money-admin",
            {"sample", "shop", shopAgenda(i).string(), "--receipts", std::to_string(kReceipts),
             "--cash-documents", "1", "--lines", "2", "--seed", std::to_string(i), "--series",
             "S" + twoDigits(i), "--cash-series", "K" + twoDigits(i)});
    }

    // Shop 4's file as another central would have received it.
    void makeForeignFile(const std::string& ourGuid) {
        const fs::path work = root / "cizi";
        const TransferArchive archive(in / "PRODEJ04.S3P");
        archive.extractAll(work);
        std::string descriptor = readBytes(work / "Prenos.def");
        const std::size_t at = descriptor.find(ourGuid);
        ASSERT_NE(at, std::string::npos);
        descriptor.replace(at, ourGuid.size(), "{0D0D0D0D-1111-2222-3333-444444444444}");
        std::ofstream(work / "Prenos.def", std::ios::binary | std::ios::trunc) << descriptor;
        std::vector<fs::path> members;
        for (const ArchiveMember& member : archive.members()) {
            members.push_back(work / member.name);
        }
        TransferArchive::pack(in / "CIZI.S3P", members);
    }

    int shops = kShops;
    velorin::testing::TempFolder rootFolder{"chain-e2e-"};
    fs::path root = rootFolder.path();
    fs::path money, central, centralYear;
    fs::path out = root / "Vymena" / "centrala";
    fs::path in = root / "Vymena" / "prodejny";
    std::map<int, int> shopRuns_;
};

// The documents of a year's table whose numbers begin with a shop's series.
std::multiset<std::string> documentNumbers(const fs::path& table, const std::string& field) {
    std::multiset<std::string> numbers;
    auto records = money::CreateTBFTable();
    EXPECT_EQ(records->Open(table.string()), money::kStatusOk) << table;
    if (records->RecordCount() > 0 && records->First() == money::kStatusOk) {
        do {
            numbers.insert(records->Value(field).toString());
        } while (records->Next() == money::kStatusOk);
    }
    records->Close();
    return numbers;
}

TEST_F(ChainEndToEnd, FortyShopsAreServedByOneExportRunAndOneImportRun) {
    ASSERT_NO_FATAL_FAILURE(addCards({"--folder", out.string()}));

    // One run exports for every shop.
    const ToolRun exported = vlrcrun({"/IDPRODEJNY", "*"}, 0);
    for (int i = 1; i <= kShops; ++i) {
        EXPECT_TRUE(fs::exists(out / ("PRENOSP" + std::to_string(i) + ".S3C"))) << i;
    }
    const std::string exportLog = centralLog();
    EXPECT_NE(exportLog.find("Prodejna 17 \"Prodejna 17\": exportováno: přenos č. 1 (" +
                             (out / "PRENOSP17.S3C").string() + ")"),
              std::string::npos)
        << exportLog;
    EXPECT_NE(exportLog.find("Prodejen bez chyby: 40, s chybou: 0"), std::string::npos);

    // Every shop imports its file, sells and sends its sales.
    forEveryShop(shops, [this](int i) { shopDay(i); });
    ASSERT_FALSE(HasFailure());
    const std::string guid =
        IniFile(central / "VlrCSet.ini").ReadString("MAIN", "GUIDCentraly", "");
    fs::copy_file(in / "PRODEJ02.S3P", in / "PRODEJ02_znovu.S3P");
    ASSERT_NO_FATAL_FAILURE(makeForeignFile(guid));
    const std::string whole = readBytes(in / "PRODEJ05.S3P");
    std::ofstream(in / "POSKOZENY.S3P", std::ios::binary) << whole.substr(0, whole.size() / 2);

    std::multiset<std::string> sold, soldCash;
    for (int i = 1; i <= kShops; ++i) {
        for (const std::string& n :
             documentNumbers(shopAgenda(i) / "ROK.2026" / "SKSEZDOK", "CisloDokla"))
            sold.insert(n);
        for (const std::string& n :
             documentNumbers(shopAgenda(i) / "ROK.2026" / "SZOBDOKL", "Doklad"))
            soldCash.insert(n);
    }
    ASSERT_EQ(sold.size(), static_cast<std::size_t>(kShops * kReceipts));
    ASSERT_EQ(std::set<std::string>(sold.begin(), sold.end()).size(), sold.size());

    // One run books every waiting file; what it refuses stays.
    const ToolRun booked = vlrcrun({"/ISLOZKA", in.string(), "/DELETE"}, 1);
    const std::string log = centralLog();
    std::multiset<std::string> centralReceipts;
    for (const std::string& n : documentNumbers(centralYear / "SKSEZDOK", "CisloDokla")) {
        if (n.size() > 3 && n[0] == 'S' && std::isdigit(static_cast<unsigned char>(n[1])))
            centralReceipts.insert(n);
    }
    EXPECT_EQ(centralReceipts, sold);
    std::multiset<std::string> centralCash;
    for (const std::string& n : documentNumbers(centralYear / "SZOBDOKL", "Doklad")) {
        if (n.size() > 3 && n[0] == 'K')
            centralCash.insert(n);
    }
    EXPECT_EQ(centralCash, soldCash);

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(in)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"CIZI.S3P", "POSKOZENY.S3P", "PRODEJ02_znovu.S3P"}));

    for (const std::string& line :
         {std::string("Prodejna 1 \"Prodejna 01\": importováno: přenos č. 1 (4 doklady)"),
          std::string("Prodejna 2 \"Prodejna 02\": importováno: přenos č. 1 (4 doklady); CHYBA - "
                      "přenos č. 1 (soubor PRODEJ02_znovu.S3P): tento přenos již byl importován"),
          std::string("Prodejna 3 \"Prodejna 03\": importováno: přenos č. 2 (4 doklady); chybí "
                      "přenos č. 1"),
          std::string("Soubor CIZI.S3P: CHYBA - soubor nebyl importován: Nesprávný přenosový "
                      "soubor - pokoušíte se načíst soubor, který není určen pro tuto skladovou "
                      "centrálu (nesprávný GUID)."),
          std::string("Soubor POSKOZENY.S3P: CHYBA - soubor nebyl importován: "),
          std::string("Prodejen bez chyby: 39, s chybou: 1, odmítnutých souborů jiných centrál "
                      "nebo poškozených: 2")}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // What failed is on standard error too.
    EXPECT_NE(booked.output.find("Soubor CIZI.S3P: CHYBA"), std::string::npos) << booked.output;
    EXPECT_NE(booked.output.find("Prodejna 2 \"Prodejna 02\""), std::string::npos);
    EXPECT_EQ(booked.output.find("Prodejna 1 \"Prodejna 01\""), std::string::npos);

    // Every shop's state: its file came in today, nothing waits for the
    // central, the central's own files wait in the folder for the shops
    // that kept them.
    const ToolRun status = run("vlrreg", {central.string(), "--year-dir", centralYear.string(),
                                          "--password", "heslo", "status", "--json"});
    EXPECT_NE(status.output.find("\"quietShops\": 0"), std::string::npos) << status.output;
    for (int i = 1; i <= kShops; ++i) {
        const std::string id = "{\"id\": " + std::to_string(i) + ", ";
        const std::size_t at = status.output.find(id);
        ASSERT_NE(at, std::string::npos) << i;
        const std::string row = status.output.substr(at, status.output.find('\n', at) - at);
        EXPECT_NE(row.find("\"lastExport\": {\"number\": 1, "), std::string::npos) << row;
        EXPECT_NE(row.find("\"lastImport\": {\"number\": " + std::to_string(i == 3 ? 2 : 1) + ", "),
                  std::string::npos)
            << row;
        EXPECT_NE(row.find("\"daysSinceLastFile\": 0, \"waitingInFolder\": 1, \"quiet\": false"),
                  std::string::npos)
            << row;
    }

    // The same folder again: only the refused files wait, and are refused again.
    const auto before = documentNumbers(centralYear / "SKSEZDOK", "CisloDokla");
    vlrcrun({"/ISLOZKA", in.string(), "/DELETE"}, 1);
    EXPECT_EQ(documentNumbers(centralYear / "SKSEZDOK", "CisloDokla"), before);
    EXPECT_EQ(fs::exists(in / "PRODEJ02_znovu.S3P") + fs::exists(in / "CIZI.S3P") +
                  fs::exists(in / "POSKOZENY.S3P"),
              3);
    // A list of shops, one of them unknown; then a folder with nothing in it.
    vlrcrun({"/IDPRODEJNY", "5,1,99"}, 1);
    const std::string listLog = centralLog();
    EXPECT_NE(listLog.find("Prodejna 1 \"Prodejna 01\": exportováno: přenos č. 2"),
              std::string::npos)
        << listLog;
    EXPECT_NE(listLog.find("Prodejna 5 \"Prodejna 05\": exportováno: přenos č. 2"),
              std::string::npos);
    EXPECT_NE(
        listLog.find("Prodejna 99: CHYBA - prodejna určená parametrem /IDPRODEJNY neexistuje"),
        std::string::npos);
    EXPECT_LT(listLog.find("Prodejna 1 \"Prodejna 01\": exportováno"),
              listLog.find("Prodejna 5 \"Prodejna 05\": exportováno"));
    const fs::path empty = root / "prazdna";
    fs::create_directories(empty);
    vlrcrun({"/ISLOZKA", empty.string()}, 3);
}

// The same chain over the central's FTP server, which every shop shares: the
// export run uploads every shop's file, the shops fetch theirs and upload
// their sales, one run fetches and books every file matching "*.S3P" and
// deletes it there; a damaged file stays on the server.
class ChainOverFtp : public ChainEndToEnd {
  protected:
    ChainOverFtp() { shops = 3; }
};

TEST_F(ChainOverFtp, OneRunBooksEveryShopFileOnTheServer) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(central / "VlrCSet.ini", server));
    ASSERT_NO_FATAL_FAILURE(addCards({"--ftp"}));
    vlrcrun({"/IDPRODEJNY", "*"}, 0);
    forEveryShop(shops, [this, &server](int i) {
        ASSERT_TRUE(velorin::test::UseFtpTestServer(shopAgenda(i) / "VlrPSet.ini", server));
        shopRun(i, "?/ISOUBOR=PRENOSP" + std::to_string(i) + ".S3C?/ISOUBOR?/FTP=?/FTP");
        sell(i);
        shopRun(i, "?/EXPORT=?/EXPORT?/ESOUBOR=PRODEJ" + twoDigits(i) + ".S3P?/ESOUBOR?/FTP=?/FTP");
    });
    ASSERT_FALSE(HasFailure());
    server.putFile("VADNY.S3P", "PK\x03\x04 cut short");

    const ToolRun booked = vlrcrun({"/ISOUBOR", "*.S3P", "/FTP", "/DELETE"}, 1);
    const std::string log = centralLog();
    for (int i = 1; i <= shops; ++i) {
        EXPECT_NE(log.find("Prodejna " + std::to_string(i) + " \"Prodejna " + twoDigits(i) +
                           "\": importováno: přenos č. 1 (4 doklady)"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(server.root() / ("PRODEJ" + twoDigits(i) + ".S3P"))) << i;
        EXPECT_TRUE(fs::exists(server.root() / ("PRENOSP" + std::to_string(i) + ".S3C"))) << i;
    }
    EXPECT_TRUE(fs::exists(server.root() / "VADNY.S3P"));
    EXPECT_NE(log.find("Soubor VADNY.S3P: CHYBA - soubor nebyl importován"), std::string::npos);
    EXPECT_EQ(log.find(server.password()), std::string::npos);
    std::size_t receipts = 0;
    for (const std::string& n : documentNumbers(centralYear / "SKSEZDOK", "CisloDokla")) {
        receipts += n.size() > 3 && n[0] == 'S' && std::isdigit(static_cast<unsigned char>(n[1]));
    }
    EXPECT_EQ(receipts, static_cast<std::size_t>(shops * kReceipts));

    // The cards' own files still wait on the server for the shops to delete them.
    const ToolRun status = run("vlrreg", {central.string(), "--year-dir", centralYear.string(),
                                          "--password", "heslo", "status", "--ftp"});
    EXPECT_NE(status.output.find("Na FTP"), std::string::npos) << status.output;
    EXPECT_EQ(status.output.find("BEZ SPOJENÍ"), std::string::npos) << status.output;
}

}  // namespace
}  // namespace velorin::central::test
