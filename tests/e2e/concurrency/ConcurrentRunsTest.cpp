// Two runs of a bridge on one agenda at once, through the real programs in
// automatic mode as a scheduler and a clerk (or two timers) start them, a
// moment apart. Every pair must end with the data of one run, or of both one
// after the other - never a mix of the two: the second run waits for the
// first and then works on what the first left, or ends with its message and
// exit status 1. A run that finds a live run's snapshot leaves it alone.
#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "accounting/FileSnapshot.h"
#include "accounting/TBFTable.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileLock.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/Codec.h"
#include "common/transfer/CentralToShopTables.h"
#include "shop/import/ShopImportFixture.h"
#include "shop/import/StockImport.h"
#include "support/BridgeRun.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using money::Variant;
using Row = std::map<std::string, std::string>;

constexpr const char* kShopBusy =
    "V této agendě právě probíhá jiný import nebo export modulu [Prodejna].";
constexpr const char* kCentralBusy =
    "V této agendě právě probíhá jiný import nebo export modulu [Skladová centrála].";

// A bridge started unattended and left running; its exit status once ended.
class RunningBridge {
  public:
    RunningBridge(const velorin::testing::BridgeStart& start, const std::string& parameterFile,
                  const std::string& switches)
        : process_(velorin::testing::StartBridgeUnattended(start, parameterFile, switches)) {}
    // -1 when it crashed or did not end within the ctest timeout.
    int exitCode() {
        if (!process_->waitForFinished(280000)) {
            process_->kill();
            process_->waitForFinished();
            return -1;
        }
        return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
    }

  private:
    std::unique_ptr<QProcess> process_;
};

class ConcurrentRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        money = root / "Money";
        program = root / "Velorin";
        fs::create_directories(program);
        for (const char* name : {"vlrcen", "vlrprod"})
            fs::copy_file(fs::path(VELORIN_BIN_DIR) / name, program / name);
        velorin::testing::SampleCentralOptions sample;
        sample.programFolder = "Money";
        sample.users = {{"Novák", "heslo"}};
        sample.cards = 600;
        sample.addresses = 20;
        sample.seed = 7;
        const velorin::testing::SampleCentral made =
            velorin::testing::makeSampleCentral(root, sample);
        central = made.agenda;
        centralYear = made.year;
        for (const char* code : {"PRO", "REF"})
            velorin::testing::moneyAdmin({"agenda", money.string(), "--code", code, "--name",
                                          "Prodejna Brno", "--year", "2026", "--shop"});
        addCard("Prodejna Brno", "1,3", "PA#YY#;", out(1));
        addCard("Prodejna Zlín", "2", "PB#YY#;", out(2));
    }

    void addCard(const std::string& name, const std::string& stores, const std::string& series,
                 const fs::path& folder) {
        fs::create_directories(folder);
        const velorin::testing::ToolRun r = velorin::testing::runProgram(
            fs::path(VELORIN_BIN_DIR) / "vlrreg",
            {central.string(), "--year-dir", centralYear.string(), "--password", "heslo", "add",
             "--name", name, "--stores", stores, "--series", series, "--folder", folder.string()},
            {.timeoutMs = 120000});
        ASSERT_TRUE(r.finished && r.exitCode == 0) << r.output;
    }

    fs::path out(int shop) const { return root / ("Prodejna" + std::to_string(shop)); }
    fs::path shopFile(int shop) const {
        return out(shop) / ("PRENOSP" + std::to_string(shop) + ".S3C");
    }
    fs::path agenda(const std::string& code) const { return money / "DATA" / ("AGENDA." + code); }
    fs::path year(const std::string& code) const { return agenda(code) / "ROK.2026"; }

    velorin::testing::BridgeStart centralStart() const {
        return {program / "vlrcen", program, money, centralYear};
    }
    velorin::testing::BridgeStart shopStart(const std::string& code) const {
        return {program / "vlrprod", program / "VLN_PROD", money, year(code)};
    }
    std::string nextParameterFile() { return "~beh" + std::to_string(++runs_); }
    static std::string exportSwitches(int shop) {
        return "?/IDPRODEJNY=" + std::to_string(shop) + "?/IDPRODEJNY?/ERRORCLOSE=?/ERRORCLOSE";
    }
    static std::string importSwitches(const fs::path& file) {
        return "?/ISOUBOR=" + file.string() + "?/ISOUBOR?/ERRORCLOSE=?/ERRORCLOSE";
    }

    int runToEnd(const velorin::testing::BridgeStart& start, const std::string& switches) {
        const velorin::testing::ToolRun r =
            velorin::testing::RunBridgeUnattended(start, nextParameterFile(), switches);
        EXPECT_TRUE(r.finished);
        return r.exitCode;
    }

    // The central's file for `shop`, copied to `name` beside it.
    fs::path exportFor(int shop, const std::string& name) {
        EXPECT_EQ(runToEnd(centralStart(), exportSwitches(shop)), 0) << centralLog();
        const fs::path copy = out(shop) / name;
        fs::copy_file(shopFile(shop), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    void importInto(const std::string& code, const fs::path& file) {
        ASSERT_EQ(runToEnd(shopStart(code), importSwitches(file)), 0) << shopLog();
    }

    // Raises the central's quantity of the first `count` stock items of the
    // shop's stores whose cards keep stock.
    void raiseCentralStock(std::size_t count) {
        std::set<int> stocked;
        for (const Row& card : TableRows(central / "SKKMKART"))
            if (card.at("EvZas") == "1" && card.at("Sada") != "1")
                stocked.insert(std::stoi(card.at("Cislo")));
        auto t = money::CreateTBFTable();
        ASSERT_EQ(t->Open((central / "SKSEZZAS").string()), 0);
        ASSERT_EQ(t->SetIndex("Sklad+Cislo"), 0);
        std::size_t raised = 0;
        for (const Row& item : TableRows(central / "SKSEZZAS", "Sklad+Cislo")) {
            const int store = std::stoi(item.at("Sklad"));
            const int card = std::stoi(item.at("Cislo"));
            if (raised == count || (store != 1 && store != 3) || !stocked.count(card))
                continue;
            ASSERT_EQ(t->SeekKeys({Variant(store), Variant(card)}), money::kStatusFound);
            t->SetFieldValue("Zásoba", t->Value("Zásoba").toDouble() + 3);
            ASSERT_EQ(t->Post(), 0);
            ++raised;
        }
        ASSERT_EQ(raised, count);
    }

    // What an agenda holds after its imports: its stock items field by field,
    // how many documents, lines, movements and deliveries it has, and the
    // number of its last import.
    struct ShopState {
        std::vector<Row> items;
        std::map<std::string, std::size_t> rows;
        int lastImport = 0;
        bool operator==(const ShopState&) const = default;
    };
    ShopState stateOf(const std::string& code) const {
        ShopState state;
        state.items = TableRows(agenda(code) / "SKSEZZAS", "Sklad+Cislo");
        for (const char* table : {"SKSEZDOK", "SKSEZPOL", "SKSEZPOH", "SKSEZDOD"}) {
            const fs::path inYear = year(code) / (std::string(table) + ".DAT");
            const fs::path file = fs::exists(inYear) ? year(code) / table : agenda(code) / table;
            state.rows[table] = velorin::testing::tableRowCount(file);
        }
        state.lastImport = IniFile(agenda(code) / "VlrPSet.ini", RegionalFormats::czech())
                               .ReadInteger("MAIN", "IDPoslImpPrenosu", 0);
        return state;
    }

    bool snapshotPending(const std::string& code, const char* name) const {
        return fs::exists(agenda(code) / name / money::kSnapshotListName);
    }

    // A shop card's counter as the registry file holds it.
    int cardCounter(int shop, const std::string& field) const {
        const MemTable cards = MemTable::fromFile(central / "VlrProdC.tld");
        for (const Record& card : cards.records())
            if (card.asInteger("ID") == shop)
                return card.asInteger(field);
        ADD_FAILURE() << "no card " << shop;
        return -1;
    }

    std::string shopLog() const {
        return fromWin1250(velorin::testing::readBytes(program / "VlrPLog.txt"));
    }
    std::string centralLog() const {
        return fromWin1250(velorin::testing::readBytes(money / "VlrCLog.txt"));
    }

    velorin::testing::TempFolder rootFolder{"concurrency-e2e-"};
    fs::path root = rootFolder.path();
    fs::path money, program, central, centralYear;
    int runs_ = 0;
};

class ConcurrentRunsAtOffset : public ConcurrentRuns, public ::testing::WithParamInterface<int> {
  protected:
    // Starts `first`, waits the offset, starts `second`; both exit statuses.
    std::pair<int, int> runPair(const velorin::testing::BridgeStart& firstStart,
                                const std::string& firstSwitches,
                                const velorin::testing::BridgeStart& secondStart,
                                const std::string& secondSwitches) {
        velorin::testing::WriteBridgeParameters(secondStart, "~druhy", secondSwitches);
        RunningBridge first(firstStart, nextParameterFile(), firstSwitches);
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
        RunningBridge second(secondStart, "~druhy", secondSwitches);
        return {first.exitCode(), second.exitCode()};
    }
};

// The probe's case: a scheduled import and a clerk's of the same central
// file. The one that runs second either waited and found the file imported
// already (status 3, nothing to do) or gave up on the busy agenda (1); the agenda
// holds exactly what one import gives (an agenda that imported the file
// alone is the measure). A second run that took the first's live snapshot
// for a crashed one would book the documents twice or put the deliveries
// back.
TEST_P(ConcurrentRunsAtOffset, TwoShopImportsOfOneFileEndAsOneImport) {
    const fs::path first = exportFor(1, "PRVNI.S3C");
    importInto("PRO", first);
    importInto("REF", first);
    raiseCentralStock(200);
    const fs::path second = exportFor(1, "DRUHY.S3C");
    const fs::path copy = out(1) / "DRUHY-KOPIE.S3C";
    fs::copy_file(second, copy);
    importInto("REF", second);
    const ShopState expected = stateOf("REF");
    ASSERT_EQ(expected.lastImport, 2);

    const auto [a, b] =
        runPair(shopStart("PRO"), importSwitches(second), shopStart("PRO"), importSwitches(copy));
    EXPECT_EQ(std::min(a, b), 0) << shopLog();
    EXPECT_TRUE(std::max(a, b) == 1 || std::max(a, b) == 3) << a << ", " << b << "\n" << shopLog();
    // Nothing was cut off, so nothing may have been put back.
    EXPECT_EQ(shopLog().find(kRestoredAfterCrash), std::string::npos) << shopLog();
    EXPECT_EQ(shopLog().find("Data agendy se nepodařilo vrátit"), std::string::npos) << shopLog();
    EXPECT_EQ(stateOf("PRO"), expected);
    EXPECT_FALSE(snapshotPending("PRO", "VlrPImport"));
}

// Exports for two shops of one central at once. Each run either delivers its
// own shop's file - its descriptor, its stores, its card's counter - or
// gives up on the busy agenda with status 1 and leaves its card as it was;
// the other shop's card keeps what its run wrote.
TEST_P(ConcurrentRunsAtOffset, TwoCentralExportsDeliverEachItsOwnShopsFile) {
    const auto [a, b] =
        runPair(centralStart(), exportSwitches(1), centralStart(), exportSwitches(2));
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_TRUE(a == 0 || b == 0) << centralLog();
    const std::map<int, std::set<int>> stores = {{1, {1, 3}}, {2, {2}}};
    for (const auto& [shop, status] : {std::pair{1, a}, std::pair{2, b}}) {
        SCOPED_TRACE("shop " + std::to_string(shop));
        ASSERT_TRUE(status == 0 || status == 1) << status;
        EXPECT_EQ(cardCounter(shop, "PoslIDExp"), status == 0 ? 1 : 0);
        EXPECT_EQ(fs::exists(shopFile(shop)), status == 0);
        if (status != 0)
            continue;
        const fs::path unpacked = root / ("rozbaleno" + std::to_string(shop));
        TransferArchive(shopFile(shop)).extractAll(unpacked);
        IniFile descriptor(unpacked / "Prenos.def", RegionalFormats::czech());
        EXPECT_EQ(descriptor.ReadInteger("MAIN", "IDProdejny", 0), shop);
        EXPECT_EQ(descriptor.ReadInteger("MAIN", "IDPrenosu", 0), 1);
        transfer::CentralToShopTables tables;
        ASSERT_EQ(transfer::LoadCentralToShopTables(unpacked, tables).error, "");
        std::set<int> sent;
        for (const Record& store : tables.mtExpSkl.records())
            sent.insert(store.asInteger("IDSkladu"));
        EXPECT_EQ(sent, stores.at(shop));
        ASSERT_FALSE(tables.mtExpZas.isEmpty());
        for (const Record& item : tables.mtExpZas.records())
            EXPECT_TRUE(stores.at(shop).count(item.asInteger("Sklad")));
    }
}

// The probe's other case: the central books one shop's sales while it
// exports for another. The import run (the accounting system's import run
// and its report in the run's folder) and the export each end with their
// own data - the receipts booked once, the file for its own shop - or give
// up on the busy agenda with status 1 having changed nothing; neither card
// loses what the other run wrote to it.
TEST_P(ConcurrentRunsAtOffset, TheCentralImportsOneShopsSalesBesideAnExportForAnother) {
    fs::create_directories(program / "PrintFrm");
    for (const char* name : {"_#P_UPDADR.def", "_#P_NOUPDADR.def"})
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "PrintFrm" / name, program / "PrintFrm" / name);
    velorin::testing::moneyAdmin({"agenda", money.string(), "--code", "ZLN", "--name",
                                  "Prodejna Zlín", "--year", "2026", "--shop"});
    importInto("ZLN", exportFor(2, "ZLIN.S3C"));
    velorin::testing::moneyAdmin({"sample", "shop", agenda("ZLN").string(), "--receipts", "60",
                                  "--cash-documents", "4", "--lines", "3", "--seed", "3"});
    fs::create_directories(root / "Prodej");
    ASSERT_EQ(
        runToEnd(shopStart("ZLN"), "?/EXPORT=?/EXPORT?/ESLOZKA=" + (root / "Prodej").string() +
                                       "?/ESLOZKA?/ERRORCLOSE=?/ERRORCLOSE"),
        0)
        << shopLog();
    fs::path sales;
    for (const auto& entry : fs::directory_iterator(root / "Prodej")) sales = entry.path();
    ASSERT_FALSE(sales.empty());
    const std::size_t sold = TableRows(year("ZLN") / "SKSEZDOK").size();
    ASSERT_GT(sold, 0u);
    ASSERT_TRUE(TableRows(centralYear / "SKSEZDOK").empty());

    const auto [imported, exported] =
        runPair(centralStart(), importSwitches(sales), centralStart(), exportSwitches(1));
    ASSERT_TRUE(imported == 0 || imported == 1) << imported;
    ASSERT_TRUE(exported == 0 || exported == 1) << exported;
    EXPECT_TRUE(imported == 0 || exported == 0) << centralLog();

    EXPECT_EQ(TableRows(centralYear / "SKSEZDOK").size(), imported == 0 ? sold : 0u)
        << centralLog();
    EXPECT_EQ(cardCounter(2, "PoslIDImp"), imported == 0 ? 1 : 0);
    EXPECT_EQ(cardCounter(2, "PoslIDExp"), 1);
    EXPECT_EQ(cardCounter(1, "PoslIDExp"), exported == 0 ? 1 : 0);
    EXPECT_EQ(cardCounter(1, "PoslIDImp"), 0);
    EXPECT_EQ(fs::exists(shopFile(1)), exported == 0);
    if (exported == 0) {
        const fs::path unpacked = root / "rozbaleno";
        TransferArchive(shopFile(1)).extractAll(unpacked);
        EXPECT_EQ(IniFile(unpacked / "Prenos.def", RegionalFormats::czech())
                      .ReadInteger("MAIN", "IDProdejny", 0),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, ConcurrentRunsAtOffset,
                         ::testing::Values(0, 100, 250, 500, 1000, 2000),
                         [](const auto& offset) { return std::to_string(offset.param) + "ms"; });

// A live import holds the agenda and has its snapshot in it (the test plays
// that run). A second import gives up with the message and exit status 1 and
// leaves the snapshot and the agenda alone. Once the live run is gone
// without finishing (its lock ended with it), the next start puts the
// snapshot back and imports.
TEST_F(ConcurrentRuns, ALiveRunsSnapshotIsLeftAloneAndPutBackOnlyOnceItIsGone) {
    const fs::path first = exportFor(1, "PRVNI.S3C");
    importInto("PRO", first);
    raiseCentralStock(10);
    const fs::path second = exportFor(1, "DRUHY.S3C");
    const fs::path settings = agenda("PRO") / "VlrPSet.ini";
    const std::string settingsBefore = velorin::testing::readBytes(settings);
    const ShopState before = stateOf("PRO");

    auto live = FileLock::acquire(agenda("PRO") / "VlrBeh.lck", LockMode::Exclusive);
    ASSERT_NE(live, nullptr);
    money::OpenFileSnapshot(agenda("PRO") / "VlrPImport")->protect(settings);
    velorin::testing::writeBytes(settings, settingsBefore + "[Beh]\r\nZiva=1\r\n");

    EXPECT_EQ(runToEnd(shopStart("PRO"), importSwitches(second)), 1);
    EXPECT_NE(shopLog().find(kShopBusy), std::string::npos) << shopLog();
    EXPECT_TRUE(snapshotPending("PRO", "VlrPImport"));
    EXPECT_EQ(velorin::testing::readBytes(settings), settingsBefore + "[Beh]\r\nZiva=1\r\n");
    ShopState unchanged = stateOf("PRO");
    EXPECT_EQ(unchanged.items, before.items);
    EXPECT_EQ(unchanged.rows, before.rows);

    live.reset();
    EXPECT_EQ(runToEnd(shopStart("PRO"), importSwitches(second)), 0) << shopLog();
    EXPECT_NE(shopLog().find(kRestoredAfterCrash), std::string::npos) << shopLog();
    EXPECT_FALSE(snapshotPending("PRO", "VlrPImport"));
    EXPECT_EQ(velorin::testing::readBytes(settings).find("Ziva"), std::string::npos);
    EXPECT_EQ(stateOf("PRO").lastImport, 2);
}

// The same at the central: an export while another run holds the agenda
// gives up with the message and exit status 1, delivers nothing and leaves
// the card alone.
TEST_F(ConcurrentRuns, ACentralExportOnABusyAgendaEndsWithTheMessage) {
    const auto live = FileLock::acquire(central / "VlrBeh.lck", LockMode::Exclusive);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(runToEnd(centralStart(), exportSwitches(1)), 1);
    EXPECT_NE(centralLog().find(kCentralBusy), std::string::npos) << centralLog();
    EXPECT_FALSE(fs::exists(shopFile(1)));
    EXPECT_EQ(cardCounter(1, "PoslIDExp"), 0);
}

}  // namespace
}  // namespace velorin::shop::test
