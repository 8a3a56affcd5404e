// "klepněte zde": marking an empty agenda as a new shop, and every refusal.
#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "common/ini/IniFile.h"
#include "common/settings/TS3IniFile.h"
#include "launcher/ShopMarking.h"
#include "money/installation/Installation.h"
#include "money/netacc/NetAccLock.h"

namespace velorin::launcher::test {
namespace {

// Runs MarkAsShop on agendas built in the fixture's data root and checks both what the user is
// told and what is stored. A test prepares the agenda, queues the answer to the confirmation
// question, makes the call, then reads the recorded dialogs and the agenda's settings. For several
// refusals the bytes of Agenda.ini are taken before and after, so an unwanted write shows up. The
// answer has to be queued before the call, because the question is asked inside it.
class ShopMarkingTest : public LauncherFixture {
  protected:
    std::string agendaIni(const fs::path& agenda) {
        return testing::readBytes(agenda / "Agenda.ini");
    }
};

TEST_F(ShopMarkingTest, AnEmptyAgendaBecomesAShop) {
    const fs::path agenda = addAgenda("NOVA", "Nová prodejna", {"2025", "2026"});
    ui.queueAnswer(true);
    EXPECT_EQ(MarkAsShop(folder(agenda), folder(dataRoot), log), Outcome::Done);
    // Asserted rather than expected, because the next line indexes the first question.
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "Opravdu chcete vybranou agendu nastavit jako prodejnu?");
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Vybraná agenda byla nastavena jako prodejna."});
    IniFile ini(agenda / "Agenda.ini");
    EXPECT_TRUE(ini.ReadBool("VLN_PROD", "Prodejna", false));
    // Marking writes more than the shop flag: the agenda also becomes slave number 1 for export
    // and import, the state that later counts as branch processing.
    EXPECT_EQ(ini.ReadString("Export/Import", "Stav", ""), "SLAVE");
    EXPECT_EQ(ini.ReadString("Export/Import", "Číslo slave", ""), "1");
}

TEST_F(ShopMarkingTest, AnAgendaKeptAsATableIsMarkedInItsTable) {
    money::AgendaOptions options;
    options.programDir = money;
    options.code = "TAB";
    options.name = "Tabulková";
    options.years = {"2026"};
    // This form keeps the settings in a table, so no Agenda.ini may appear as a side effect of
    // marking.
    options.config = money::ConfigForm::Table;
    const fs::path agenda = money::createAgenda(options);
    ui.queueAnswer(true);
    EXPECT_EQ(MarkAsShop(folder(agenda), folder(dataRoot), log), Outcome::Done);
    EXPECT_FALSE(fs::exists(agenda / "Agenda.ini"));
    // TS3IniFile is given the path of an ini file that does not exist and still finds the flag, so
    // it must be reading the table.
    EXPECT_TRUE(TS3IniFile(folder(agenda) + "Agenda.ini").ReadBool("VLN_PROD", "Prodejna", false));
}

struct Refusal {
    const char* what;
    const char* table;  // "" for none; "ROK.x/NAME" for a year table
    const char* state;  // "Export/Import"/"Stav"
    // Only the ending of the message; the shared beginning is put in front of it when comparing.
    const char* expected;
};

TEST_F(ShopMarkingTest, AnAgendaWithDataIsRefusedWithTheFirstReasonInOrder) {
    const std::string prefix =
        "Tato agenda již obsahuje data, nelze ji tedy nastavit jako prodejnu";
    const Refusal cases[] = {
        {"a store", "SKSEZSKL", "NORMAL", " (nalezen záznam v seznamu skladů)."},
        {"an employee", "ZAMEST", "NORMAL", " (nalezen záznam v seznamu zaměstnanců)."},
        {"a journal entry", "ROK.2025/UCDENIK", "NORMAL",
         " (nalezen záznam v účetním deníku roku 2025)."},
        {"a cash book entry", "ROK.2026/UCPENDEN", "NORMAL",
         " (nalezen záznam v peněžním deníku roku 2026)."},
        {"an order", "ROK.2026/OBSEZOBJ", "NORMAL",
         " (nalezen záznam v seznamu objednávek/nabídek/poptávek roku 2026)."},
        {"an issued invoice", "ROK.2025/VFAKTURY", "NORMAL",
         " (nalezen záznam v seznamu vystavených faktur roku 2025)."},
        // The first year is empty; the second year's name is in the text.
        {"a received invoice in the second year", "ROK.2026/PFAKTURY", "NORMAL",
         " (nalezen záznam v seznamu přijatých faktur roku 2026)."},
        // Branch processing even with every table empty.
        {"the slave state", "", "slave",
         " (nalezen příznak pobočkového zpracování dat - agenda je centrála nebo pobočka)."},
        {"the master state", "", "MASTER",
         " (nalezen příznak pobočkového zpracování dat - agenda je centrála nebo pobočka)."},
    };
    int number = 0;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clearRecords();
        const fs::path agenda =
            addAgenda("A" + std::to_string(++number), "Agenda", {"2025", "2026"});
        // An empty string starts with the terminating zero, so the two state cases add no record.
        // A name such as "ROK.2025/UCDENIK" leads into the year folder, while "SKSEZSKL" stays in
        // the agenda folder.
        if (*c.table) {
            addRecord(agenda / c.table);
        }
        IniFile(agenda / "Agenda.ini").WriteString("Export/Import", "Stav", c.state);
        // Taken after the state is written, so the comparison at the end sees only what MarkAsShop
        // changed.
        const std::string before = agendaIni(agenda);
        // With a yes waiting, the failure has to come from the agenda's contents and not from a
        // declined question.
        ui.queueAnswer(true);
        EXPECT_EQ(MarkAsShop(folder(agenda), folder(dataRoot), log), Outcome::Failed);
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{prefix + c.expected});
        EXPECT_EQ(agendaIni(agenda), before);
    }
}

TEST_F(ShopMarkingTest, ATableThatCannotBeOpenedStopsTheTest) {
    const fs::path agenda = addAgenda("X", "Agenda", {"2026"});
    // The table is missing, not empty: it must not pass for a table without records, and the
    // message names its full path.
    fs::remove(agenda / "ROK.2026" / "UCPENDEN.DAT");
    ui.queueAnswer(true);
    EXPECT_EQ(MarkAsShop(folder(agenda), folder(dataRoot), log), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{
                  "Nastala chyba při otevírání databáze " + folder(agenda / "ROK.2026") +
                  "UCPENDEN.DAT. Ukončete tento program a proveďte nejprve v Money reindexaci "
                  "dat (Agenda/Datové soubory/Reindexuj/Vše)."});
}

TEST_F(ShopMarkingTest, AShopAgendaOrANoAnswerChangesNothing) {
    const fs::path shop = addAgenda("PRO", "Prodejna", {"2026"}, true);
    EXPECT_EQ(MarkAsShop(folder(shop), folder(dataRoot), log), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Tato agenda je již nastavená jako prodejna."});
    // No answer was queued, and none is needed: an agenda that is already a shop is refused before
    // the question.
    EXPECT_TRUE(ui.questions.empty());

    // Drops the message of the first half, so the check for no messages below covers the declined
    // question alone.
    ui.clearRecords();
    const fs::path empty = addAgenda("NOVA", "Nová", {"2026"});
    const std::string before = agendaIni(empty);
    ui.queueAnswer(false);
    EXPECT_EQ(MarkAsShop(folder(empty), folder(dataRoot), log), Outcome::Failed);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(agendaIni(empty), before);
}

TEST_F(ShopMarkingTest, ARunningStationKeepsItsLockAndTheAgendaStaysUnmarked) {
    const fs::path agenda = addAgenda("NOVA", "Nová", {"2026"});
    const std::string before = agendaIni(agenda);
    {
        // Held until the inner block closes. The second half of the test depends on the lock being
        // released there.
        auto station = money::NetAccLock::tryLock(dataRoot);
        ASSERT_TRUE(station);
        ui.queueAnswer(true);
        EXPECT_EQ(MarkAsShop(folder(agenda), folder(dataRoot), log), Outcome::Failed);
        EXPECT_TRUE(fs::exists(dataRoot / "NET.ACC"));
        // The file's presence alone does not show that the station still holds it, so the lock
        // itself is checked as well.
        EXPECT_TRUE(money::isNetAccHeld(dataRoot));
        EXPECT_EQ(agendaIni(agenda), before);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
        EXPECT_NE(reporter.logText().find("Před spuštěním tohoto programu je nutné ukončit"),
                  std::string::npos);
    }
    // The station has ended: the file goes and the agenda is marked.
    ui.queueAnswer(true);
    // Same agenda and same call as before; only the station's lock is gone, so that lock was the
    // one obstacle.
    EXPECT_EQ(MarkAsShop(folder(agenda), folder(dataRoot), log), Outcome::Done);
    EXPECT_FALSE(fs::exists(dataRoot / "NET.ACC"));
}

}  // namespace
}  // namespace velorin::launcher::test
