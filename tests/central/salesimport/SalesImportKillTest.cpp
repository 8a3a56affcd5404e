// The central bridge killed (-9) while it books a shop's sales unattended:
// right after Money's run, while it waits to write the payments, and while it
// waits to verify. The next run of the same file books every document once
// and every payment once, also those of the documents the killed run booked;
// a document Money held before the file came keeps no payment of the file.
#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "SalesImportAgenda.h"
#include "SalesTestTables.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "support/BridgeRun.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

constexpr int kReceipts = 40;
constexpr int kCashDocuments = 5;
constexpr const char* kBookedBefore = "PP160099";  // a cash document the central booked itself

std::string receiptNumber(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "PA16%04d", i);
    return number;
}

std::string cashNumber(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "PP16%04d", i);
    return number;
}

// Waits until `done` holds (true) or 60 s have passed (false).
bool waitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SalesImportKill : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path bridge = agenda.root / "Velorin";
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrcen", bridge / "vlrcen");
        IniFile(fs::path(agenda.context.agendaFolder) / "VlrCSet.ini")
            .WriteString("MAIN", "GUIDCentraly", kCentralGuid);
        {
            auto cash = agenda.open("ROK.2016/SZOBDOKL");
            cash->Append();
            cash->SetFieldValue("Cislo", 1);
            cash->SetFieldValue("Doklad", kBookedBefore);
            cash->SetFieldValue("Celkem", 7.0);
            ASSERT_EQ(cash->Post(), money::kStatusOk);
        }
        transfer::ShopToCentralTables t;
        for (int i = 1; i <= kReceipts; ++i) {
            AddReceipt(t, i, receiptNumber(i), i, 10 + i, 1 + i % 5, 1);
            AddPayment(t, "S", i, 10 + i);
        }
        for (int i = 1; i <= kCashDocuments; ++i) {
            AddCashDocument(t, 100 + i, cashNumber(i), 100 + i, "PP16", i, 500 + i);
            AddPayment(t, "P", 100 + i, 500 + i);
        }
        AddCashDocument(t, 200, kBookedBefore, 200, "PP16", 99, 7);
        AddPayment(t, "P", 200, 7);
        agenda.writeShopFile(t, 1);
        std::vector<fs::path> members;
        for (const auto& entry : fs::directory_iterator(agenda.context.tempFolder)) {
            members.push_back(entry.path());
        }
        std::sort(members.begin(), members.end());
        TransferArchive::pack(file(), members);
        for (const fs::path& member : members) fs::remove(member);
    }

    fs::path file() const { return agenda.root / "PRODEJ.S3P"; }

    velorin::testing::BridgeStart start() const {
        return {agenda.root / "Velorin" / "vlrcen",
                agenda.root / "Velorin",
                agenda.context.moneyMainFolder,
                agenda.context.yearFolder,
                "Novák",
                kUserPassword};
    }

    std::string switches() const {
        return "?/ISOUBOR=" + file().string() + "?/ISOUBOR?/ERRORCLOSE=?/ERRORCLOSE";
    }

    // Starts the bridge, lets `killWhen` decide the moment, kills it.
    void importAndKill(const std::function<bool(QProcess&)>& killWhen) {
        QProcess* process = velorin::testing::StartBridgeUnattended(start(), "~param1", switches());
        ASSERT_EQ(process->state(), QProcess::Running);
        EXPECT_TRUE(killWhen(*process));
        process->kill();
        process->waitForFinished();
        delete process;
    }

    // Document number by (kind of payment line, internal number) in Money.
    std::map<std::pair<std::string, int>, std::string> bookedDocuments() const {
        std::map<std::pair<std::string, int>, std::string> numbers;
        auto receipts = agenda.open("ROK.2016/SKSEZDOK");
        if (receipts->First() == money::kStatusOk) {
            do {
                numbers[{"S", receipts->Value("CDokladu").toInt()}] =
                    receipts->Value("CisloDokla").toString();
            } while (receipts->Next() != money::kStatusEnd);
        }
        auto cash = agenda.open("ROK.2016/SZOBDOKL");
        if (cash->First() == money::kStatusOk) {
            do {
                numbers[{"P", cash->Value("Cislo").toInt()}] = cash->Value("Doklad").toString();
            } while (cash->Next() != money::kStatusEnd);
        }
        return numbers;
    }

    // After the next, undisturbed run: every document once, every payment of
    // the file's new documents once, the series moved on, no journal left.
    void expectWholeImport() {
        const velorin::testing::ToolRun r =
            velorin::testing::RunBridgeUnattended(start(), "~param2", switches());
        ASSERT_TRUE(r.finished) << r.output;

        EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), kReceipts);
        EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), kCashDocuments + 1);
        const auto documents = bookedDocuments();
        std::set<std::string> numbers;
        for (const auto& [key, number] : documents) {
            EXPECT_TRUE(numbers.insert(number).second) << number << " booked twice";
        }
        std::multiset<std::pair<std::string, double>> expected, paid;
        for (int i = 1; i <= kReceipts; ++i) expected.insert({receiptNumber(i), 10.0 + i});
        for (int i = 1; i <= kCashDocuments; ++i) expected.insert({cashNumber(i), 500.0 + i});
        auto lines = agenda.open("ROK.2016/SZOBPOL");
        if (lines->First() == money::kStatusOk) {
            do {
                const auto owner = documents.find(
                    {lines->Value("TypDokladu").toString(), lines->Value("CDokladu").toInt()});
                ASSERT_NE(owner, documents.end());
                paid.insert({owner->second, lines->Value("Castka").toDouble()});
            } while (lines->Next() != money::kStatusEnd);
        }
        EXPECT_EQ(paid, expected);

        auto series = agenda.open("ROK.2016/CISRADY", "Rada");
        ASSERT_EQ(series->Seek("PP16"), money::kStatusFound);
        EXPECT_EQ(series->Value("Cislo").toInt(), kCashDocuments + 1);
        for (const auto& entry : fs::directory_iterator(agenda.context.yearFolder)) {
            EXPECT_EQ(entry.path().filename().string().rfind("VlrCImp", 0), std::string::npos)
                << entry.path();
        }
    }

    SalesImportAgenda agenda;
};

TEST_F(SalesImportKill, KilledRightAfterMoneysRun) {
    // Money's run ends normally and takes the bridge with it.
    agenda.wrapImportProgram("\"$REAL\" \"$@\"\nstatus=$?\nkill -9 $PPID\nexit $status\n");
    importAndKill([](QProcess& process) { return process.waitForFinished(120000); });
    agenda.restoreImportProgram();
    ASSERT_EQ(agenda.count("ROK.2016/SKSEZDOK"), kReceipts);
    ASSERT_EQ(agenda.count("ROK.2016/SZOBPOL"), 0);
    expectWholeImport();
}

TEST_F(SalesImportKill, KilledWhileWaitingToWriteThePayments) {
    // Another writer holds the payment lines' table: the cash documents are
    // booked, the payments wait.
    auto lines = agenda.open("ROK.2016/SZOBPOL");
    lines->BeginBatch();
    importAndKill([&](QProcess& process) {
        return waitFor([&] {
                   return agenda.count("ROK.2016/SZOBDOKL") == kCashDocuments + 1 ||
                          process.state() != QProcess::Running;
               }) &&
               process.state() == QProcess::Running;
    });
    lines->RollbackBatch();
    ASSERT_EQ(agenda.count("ROK.2016/SZOBPOL"), 0);
    expectWholeImport();
}

TEST_F(SalesImportKill, KilledWhileWaitingToVerify) {
    // Money's run done, the receipts' table is held by another writer until
    // the payments are written; the verification waits for it.
    const fs::path done = agenda.root / "money-done";
    const fs::path go = agenda.root / "go";
    agenda.wrapImportProgram("\"$REAL\" \"$@\"\nstatus=$?\ntouch \"" + done.string() +
                             "\"\nwhile [ ! -f \"" + go.string() +
                             "\" ]; do sleep 0.05; done\nexit $status\n");
    std::unique_ptr<money::TBFTable> receipts;
    importAndKill([&](QProcess& process) {
        if (!waitFor([&] { return fs::exists(done); })) {
            return false;
        }
        receipts = agenda.open("ROK.2016/SKSEZDOK");
        receipts->BeginBatch();
        TransferTestAgenda::writeFile(go, "");
        return waitFor([&] {
                   return agenda.count("ROK.2016/SZOBPOL") == kReceipts + kCashDocuments ||
                          process.state() != QProcess::Running;
               }) &&
               process.state() == QProcess::Running;
    });
    ASSERT_TRUE(receipts);
    receipts->RollbackBatch();
    agenda.restoreImportProgram();
    expectWholeImport();
}

}  // namespace
}  // namespace velorin::central::test
