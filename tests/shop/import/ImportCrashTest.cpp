// A shop bridge killed (-9) at a random moment of a 20,000-item import: at the
// next start the agenda is either fully imported or exactly as before.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <chrono>
#include <random>
#include <thread>

#include "ImportHarness.h"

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

TEST(ImportCrash, AKillAtAnyMomentLeavesTheAgendaBeforeOrAfterTheImport) {
    velorin::testing::TempFolder root;
    const fs::path pristineRoot = root.path() / "pristine";
    const ShopAgenda pristine = ShopAgenda::create(pristineRoot);

    // The shop after a first import; the second file changes every other quantity.
    CentralFile file;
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
    const auto before = AgendaState(pristine, true);

    const fs::path referenceRoot = root.path() / "reference";
    copyTree(pristineRoot, referenceRoot);
    const ShopAgenda reference = moved(pristine, pristineRoot, referenceRoot);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(finish(startDriver(reference)), 0);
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
        copyTree(pristineRoot, workRoot);
        const ShopAgenda work = moved(pristine, pristineRoot, workRoot);
        QProcess* process = startDriver(work);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        process->kill();
        process->waitForFinished();
        delete process;

        ASSERT_EQ(finish(startDriver(work, {"--recover"})), 0);
        const auto state = AgendaState(work, true);
        EXPECT_FALSE(fs::exists(work.agenda / kSnapshotFolderName));
        if (state == before)
            ++endedBefore;
        else if (state == after)
            ++endedAfter;
        else
            ADD_FAILURE() << "the agenda is neither as before nor as after the import";
    }
    std::cout << "import " << importMs << " ms; kills leaving the agenda as before: " << endedBefore
              << ", imported: " << endedAfter << "\n";
}

}  // namespace
}  // namespace velorin::shop::test
