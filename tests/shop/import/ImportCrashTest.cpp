// A shop import killed (-9) at a random moment of a 20,000-item import, in the
// import driver and in the real shop bridge: at the next start the agenda is
// either fully imported or exactly as before.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "ImportHarness.h"
#include "common/archive/TransferArchive.h"
#include "support/BridgeRun.h"

namespace velorin::shop::test {
namespace {

constexpr int kCards = 10000;  // in two stores: 20,000 stock items
constexpr int kKills = 5;

// The same agenda under another root.
ShopAgenda moved(const ShopAgenda& shop, const fs::path& from, const fs::path& to) {
    const auto move = [&](const fs::path& p) { return to / p.lexically_relative(from); };
    ShopAgenda copy = shop;
    copy.programDir = move(shop.programDir);
    copy.agenda = move(shop.agenda);
    copy.year = move(shop.year);
    copy.temp = move(shop.temp);
    return copy;
}

void copyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

QProcess* startDriver(const ShopAgenda& shop, QStringList extra = {}) {
    auto* process = new QProcess;
    QStringList arguments = {QString::fromStdString(shop.agenda.string())};
    if (extra.isEmpty())
        arguments << QString::fromStdString(shop.year.string())
                  << QString::fromStdString(shop.temp.string());
    else
        arguments << extra;
    process->start(QString(VELORIN_BIN_DIR) + "/shop_import_driver", arguments);
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

int finish(QProcess* process) {
    EXPECT_TRUE(process->waitForFinished(300000));
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    if (code != 0)
        ADD_FAILURE() << process->readAllStandardError().toStdString();
    delete process;
    return code;
}

// A shop after a first import of 20,000 stock items, and the central's next
// file changing every other quantity; the agenda's state before and after.
class ImportCrash : public ::testing::Test {
  protected:
    void SetUp() override {
        pristine = ShopAgenda::create(pristineRoot());
        file.addStore(1);
        file.addStore(2);
        for (int card = 1; card <= kCards; ++card) {
            file.addItem(1, card, card % 7);
            file.addItem(2, card, card % 5);
        }
        {
            Harness h;
            h.shop = pristine;
            h.file = file;
            ASSERT_EQ(h.import(), 0) << h.log();
        }
        int row = 0;
        MemTable& items = file.tables.mtExpZas;
        for (items.first(); !items.eof(); items.next(), ++row) {
            if (row % 2)
                continue;
            items.edit();
            items.field("Zasoba") = static_cast<double>(row % 3 == 0 ? 50 : 0);
            items.post();
        }
        file.values.transferNumber = 2;
        file.save(pristine.temp);
        before = AgendaState(pristine, true);
    }

    fs::path pristineRoot() const { return root.path() / "pristine"; }

    // Runs the whole import once on a copy (it must succeed), then kills it
    // kKills times at random moments on fresh copies; after each kill
    // `recover` must leave the agenda exactly as before or as after.
    void killAtRandomMoments(const std::function<QProcess*(const ShopAgenda&)>& start,
                             const std::function<void(const ShopAgenda&)>& recover) {
        const fs::path referenceRoot = root.path() / "reference";
        copyTree(pristineRoot(), referenceRoot);
        const ShopAgenda reference = moved(pristine, pristineRoot(), referenceRoot);
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(finish(start(reference)), 0);
        const qint64 importMs = timer.elapsed();
        const auto after = AgendaState(reference, true);
        ASSERT_NE(before, after);

        std::random_device device;
        const unsigned seed = device();
        std::mt19937 random(seed);
        std::uniform_int_distribution<qint64> moment(importMs / 20, importMs * 19 / 20);
        int endedBefore = 0;
        int endedAfter = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            const qint64 ms = moment(random);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", kill after " + std::to_string(ms) +
                         " ms of " + std::to_string(importMs));
            const fs::path workRoot = root.path() / "work";
            copyTree(pristineRoot(), workRoot);
            const ShopAgenda work = moved(pristine, pristineRoot(), workRoot);
            QProcess* process = start(work);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            process->kill();
            process->waitForFinished();
            delete process;

            recover(work);
            const auto state = AgendaState(work, true);
            EXPECT_FALSE(fs::exists(work.agenda / kSnapshotFolderName));
            if (state == before)
                ++endedBefore;
            else if (state == after)
                ++endedAfter;
            else
                ADD_FAILURE() << "the agenda is neither as before nor as after the import";
        }
        std::cout << "import " << importMs
                  << " ms; kills leaving the agenda as before: " << endedBefore
                  << ", imported: " << endedAfter << "\n";
    }

    velorin::testing::TempFolder root;
    ShopAgenda pristine;
    CentralFile file;
    std::map<std::string, std::string> before;
};

TEST_F(ImportCrash, AKillAtAnyMomentLeavesTheAgendaBeforeOrAfterTheImport) {
    killAtRandomMoments(
        [](const ShopAgenda& shop) { return startDriver(shop); },
        [](const ShopAgenda& shop) { ASSERT_EQ(finish(startDriver(shop, {"--recover"})), 0); });
}

// The same with the real shop bridge: vlrprod imports the packed file in
// automatic mode and is killed; its next start puts an import that was cut
// off back before it looks for a file (none is waiting then: status 1).
TEST_F(ImportCrash, AKilledShopBridgeIsPutRightAtItsNextStart) {
    std::vector<fs::path> members;
    for (const auto& entry : fs::directory_iterator(pristine.temp)) members.push_back(entry.path());
    std::sort(members.begin(), members.end());
    TransferArchive::pack(pristineRoot() / "PRENOSP1.S3C", members);
    fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrprod", pristine.programDir / "vlrprod");

    const auto bridge = [](const ShopAgenda& shop) {
        return velorin::testing::BridgeStart{
            shop.programDir / "vlrprod", shop.programDir / "VLN_PROD", shop.programDir, shop.year};
    };
    const auto start = [&](const ShopAgenda& shop) {
        QProcess* process = velorin::testing::StartBridgeUnattended(
            bridge(shop), "~param1",
            "?/ISOUBOR=" + (shop.programDir.parent_path() / "PRENOSP1.S3C").string() +
                "?/ISOUBOR?/ERRORCLOSE=?/ERRORCLOSE");
        EXPECT_EQ(process->state(), QProcess::Running);
        return process;
    };
    const auto recover = [&](const ShopAgenda& shop) {
        const velorin::testing::ToolRun r = velorin::testing::RunBridgeUnattended(
            bridge(shop), "~param2",
            "?/ISOUBOR=" + (shop.programDir.parent_path() / "ZADNY.S3C").string() +
                "?/ISOUBOR?/ERRORCLOSE=?/ERRORCLOSE");
        EXPECT_TRUE(r.finished);
        // Put right, and with no file from the central waiting: nothing to do.
        EXPECT_EQ(r.exitCode, 3) << r.output;
    };
    killAtRandomMoments(start, recover);
}

}  // namespace
}  // namespace velorin::shop::test
