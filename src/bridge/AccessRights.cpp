#include "bridge/AccessRights.h"

#include "accounting/MoneyPassword.h"
#include "common/text/TextCase.h"

namespace velorin {

Outcome CheckAccessRights(const std::string& dataRoot, const std::string& password,
                          MoneyTableSet& tables, Reporter& reporter, TPristupVar& rights) {
    UserInterface& ui = reporter.ui();
    ui.showWorking(true, "Ověření přístupových práv\rčekejte prosím...", false);
    rights = TPristupVar{};
    const std::string scrambled = money::ScrambleMoneyPassword(password);

    tables.closeAll();
    const std::string path = dataRoot + "PRISTUP";
    if (tables.open(0, path) != money::kStatusOk) {
        ui.showWorking(false, "", false);
        tables.closeAll();
        reporter.ReportError("Nastala chyba při otevírání databáze " + path + ".DAT",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    money::TBFTable& users = tables[0];
    try {
        if (users.RecordCount() > 0) {
            rights.anyUser = true;
            users.First();
            do {
                if (users.Value("Password").toString() == scrambled) {
                    rights.exportRight = upperCase(users.Value("SkRegExpor").toString());
                    rights.importRight = upperCase(users.Value("SkRegImpor").toString());
                    rights.userFound = true;
                    break;
                }
            } while (users.Next() != money::kStatusEnd);
        }
    } catch (const std::exception& error) {
        tables.closeAll();
        ui.showWorking(false, "", false);
        reporter.ReportError(
            "Nastala chyba při otevírání databáze " + path + ".DAT\r" + error.what(),
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    tables.close(0);
    ui.showWorking(false, "", false);
    return Outcome::Done;
}

Outcome HasFullRights(const TPristupVar& rights, Reporter& reporter) {
    if (rights.exportRight == "A" && rights.importRight == "A") {
        return Outcome::Done;
    }
    reporter.ReportError(
        "Pro tuto operaci nemáte v Money dostatečná oprávnění - plný přístup k funkcím "
        "\"Sklady/Registrační pokladny/Export dat\" a \"Sklady/Registrační pokladny/Import "
        "pohybů\".",
        MessageBoxType::Error);
    return Outcome::Failed;
}

namespace {

// Any letter other than "A", an empty one included, is refused; `function` is the menu path shown
// to the user.
Outcome requireFullRight(const std::string& right, const std::string& function,
                         Reporter& reporter) {
    if (right == "A") {
        return Outcome::Done;
    }
    reporter.ReportError(
        "Nelze pokračovat - nemáte v Money dostatečná oprávnění pro použití funkce " + function +
            ".",
        MessageBoxType::Error);
    return Outcome::Failed;
}

}  // namespace

Outcome RequireExportRight(const TPristupVar& rights, Reporter& reporter) {
    return requireFullRight(rights.exportRight, "Sklady/Registrační pokladny/Export dat", reporter);
}

Outcome RequireImportRight(const TPristupVar& rights, Reporter& reporter) {
    return requireFullRight(rights.importRight, "Sklady/Registrační pokladny/Import pohybů",
                            reporter);
}

}  // namespace velorin
