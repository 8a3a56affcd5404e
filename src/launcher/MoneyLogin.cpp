/*
 * Opens the user table, asks for a password only when the table has records, then walks all of
 * them comparing scrambled passwords. Each match writes straight into the context, and once opened
 * the table is closed on every way out, including an exception.
 */
#include "launcher/MoneyLogin.h"

#include "accounting/MoneyPassword.h"
#include "accounting/TBFTable.h"
#include "launcher/MoneyDataLocation.h"

namespace velorin::launcher {

Outcome MoneyLogin(LauncherContext& context, const PasswordSource& password, LauncherLog& log) {
    const std::string path = context.dataRoot + "PRISTUP";
    auto users = money::CreateTBFTable();
    const std::string openError = "CHYBA: nastala chyba při otevírání databáze " + path + ".DAT";
    if (users->Open(path) != money::kStatusOk) {
        log.Fail(openError);
        return Outcome::Failed;
    }
    int matches = 0;
    try {
        if (users->RecordCount() <= 0) {
            users->Close();
            return Outcome::Done;
        }
        // A source that was never set counts as a cancel; calling an empty std::function would
        // throw.
        const std::optional<std::string> typed = password ? password() : std::nullopt;
        if (!typed) {
            users->Close();
            return Outcome::Failed;
        }
        const std::string scrambled = money::ScrambleMoneyPassword(*typed);
        users->First();
        do {
            // In a do-while, continue jumps to the condition, so Next() still runs and a record
            // that does not match cannot stall the loop.
            if (users->Value("Password").toString() != scrambled) {
                continue;
            }
            ++matches;
            // A match without "UseAgRok" leaves both folders as they were, while the password and
            // the names below are still taken from it.
            if (users->Value("UseAgRok").toBool()) {
                context.agendaFolder =
                    SubFolder(context.dataRoot, users->Value("DefAgenda").toString());
                context.yearFolder =
                    SubFolder(context.agendaFolder, users->Value("DefRok").toString());
            }
            context.password = *typed;
            context.configurationName = users->Value("KonfigName").toString();
            context.userName = users->Value("Jmeno").toString();
        } while (users->Next() != money::kStatusEnd);
    } catch (const std::exception& error) {
        users->Close();
        log.Fail(openError + "\r" + error.what());
        return Outcome::Failed;
    }
    users->Close();
    if (matches == 0) {
        log.Fail(context.isShop() ? "CHYBA: neplatné heslo."
                                  : "CHYBA: neplatné nebo chybějící heslo.");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace velorin::launcher
