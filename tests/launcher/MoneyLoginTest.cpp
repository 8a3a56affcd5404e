// Signing in against the user table.
#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "launcher/MoneyLogin.h"

namespace velorin::launcher::test {
namespace {

// Exercises MoneyLogin with a context that holds a launcher kind and a data root, plus a callback
// that supplies the password. The tests set up users and agendas through the fixture first, call
// MoneyLogin, then compare the returned Outcome, the fields it filled in the context and the
// messages recorded in ui. The password callback is where the variants differ: it can return a
// text, return nothing for a cancelled dialog, or record that it was called.
class MoneyLoginTest : public LauncherFixture {
  protected:
    LauncherContext context(LauncherKind kind = LauncherKind::Shop) {
        LauncherContext c;
        c.kind = kind;
        c.dataRoot = folder(dataRoot);
        return c;
    }
    // The lambda holds its own copy of the password, so the source stays valid after the caller's
    // temporary string is gone.
    static PasswordSource typed(const std::string& password) {
        return [password] { return std::optional<std::string>(password); };
    }
};

TEST_F(MoneyLoginTest, WithoutUsersNobodyIsAskedAndThePasswordStaysEmpty) {
    LauncherContext c = context();
    bool asked = false;
    EXPECT_EQ(MoneyLogin(
                  c,
                  [&] {
                      asked = true;
                      // If this callback ran, "x" could also turn up in c.password, so the two
                      // checks below back each other up.
                      return std::optional<std::string>("x");
                  },
                  log),
              Outcome::Done);
    EXPECT_FALSE(asked);
    EXPECT_EQ(c.password, "");
    EXPECT_EQ(c.configurationName, "Default");
    EXPECT_EQ(c.userName, "uživatel bez jména");
}

TEST_F(MoneyLoginTest, TheLaterOfTwoUsersWithOnePasswordWins) {
    addAgenda("PRO", "Prodejna", {"2025", "2026"});
    addUser("Novák", "heslo", "Pokladna", "PRO", "2025");
    addUser("Svoboda", "jiné");
    addUser("Dvořák", "heslo", "Sklad");
    LauncherContext c = context();
    // A folder already in the context must give way to the default agenda of a matching user.
    c.agendaFolder = "last agenda/";
    ASSERT_EQ(MoneyLogin(c, typed("heslo"), log), Outcome::Done);
    EXPECT_EQ(c.userName, "Dvořák");
    EXPECT_EQ(c.configurationName, "Sklad");
    EXPECT_EQ(c.password, "heslo");
    // The earlier match's default agenda and year were taken and not undone.
    EXPECT_EQ(c.agendaFolder, folder(dataRoot / "AGENDA.PRO"));
    // Only Novák has an agenda and year. Dvořák matches later and replaces the name and
    // configuration, but brings no folders, so AGENDA.PRO and ROK.2025 remain.
    EXPECT_EQ(c.yearFolder, folder(dataRoot / "AGENDA.PRO" / "ROK.2025"));
}

TEST_F(MoneyLoginTest, CzechLettersInThePasswordMatch) {
    addUser("Čermák", "žluťoučký kůň");
    LauncherContext c = context();
    EXPECT_EQ(MoneyLogin(c, typed("žluťoučký kůň"), log), Outcome::Done);
    EXPECT_EQ(c.userName, "Čermák");
}

TEST_F(MoneyLoginTest, AWrongPasswordIsRefusedWithEachLaunchersText) {
    addUser("Novák", "heslo");
    LauncherContext shop = context(LauncherKind::Shop);
    // "Heslo" differs from the stored "heslo" only in its first letter, so the comparison has to
    // be case-sensitive.
    EXPECT_EQ(MoneyLogin(shop, typed("Heslo"), log), Outcome::Failed);
    LauncherContext central = context(LauncherKind::Central);
    EXPECT_EQ(MoneyLogin(central, typed(""), log), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{
                                     "CHYBA: neplatné heslo.",
                                     "CHYBA: neplatné nebo chybějící heslo.",
                                 }));
    EXPECT_EQ(shop.password, "");
}

TEST_F(MoneyLoginTest, CancellingThePasswordDialogFailsWithoutAMessage) {
    addUser("Novák", "heslo");
    LauncherContext c = context();
    // An empty optional means cancelled, unlike an empty string, which counts as a wrong password
    // and gives a message.
    EXPECT_EQ(MoneyLogin(
                  c, [] { return std::optional<std::string>(); }, log),
              Outcome::Failed);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MoneyLoginTest, AMissingUserTableIsReported) {
    fs::remove(dataRoot / "PRISTUP.DAT");
    LauncherContext c = context();
    EXPECT_EQ(MoneyLogin(c, typed(""), log), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"CHYBA: nastala chyba při otevírání databáze " +
                                       folder(dataRoot) + "PRISTUP.DAT"});
}

}  // namespace
}  // namespace velorin::launcher::test
