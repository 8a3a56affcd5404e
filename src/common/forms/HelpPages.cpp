/*
 * Finds a program's help page and opens it in the browser. A topic goes through OpenHelpTopic,
 * which deals with an empty folder name and hands the joined path to OpenHelpPage; that one checks
 * the folder, then the page, then the result of opening it. The first step that fails shows one
 * warning box and returns Failed.
 */
#include "common/forms/HelpPages.h"

#include <QString>

#include "common/forms/Dialogs.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReinstall =
    "\r\rNápověda se instaluje spolu s modulem Velorin; spusťte znovu jeho instalaci.";

void tell(Dialogs& dialogs, QWidget* parent, const std::string& text) {
    dialogs.showMessage(parent, displayText(text), MessageBoxType::Warning);
}

}  // namespace

std::string HelpFolder(const std::string& programFolder, const std::string& program) {
    // The empty last part makes the name end in a separator: "/opt/v" and "vlrcen" give
    // "/opt/v/napoveda/vlrcen/".
    return (fs::path(programFolder) / "napoveda" / program / "").string();
}

Outcome OpenHelpPage(Dialogs& dialogs, QWidget* parent, const fs::path& page) {
    std::error_code ec;
    const fs::path folder = page.parent_path();
    // Passing ec makes a folder that cannot be examined count as missing instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        tell(dialogs, parent,
             "Nápovědu nelze zobrazit: složka s nápovědou " + folder.string() + " neexistuje." +
                 kReinstall);
        return Outcome::Failed;
    }
    if (!fs::is_regular_file(page, ec)) {
        tell(dialogs, parent,
             "Nápovědu nelze zobrazit: v nápovědě chybí stránka " + page.string() + "." +
                 kReinstall);
        return Outcome::Failed;
    }
    if (!dialogs.openFile(QString::fromStdString(page.string()))) {
        tell(dialogs, parent,
             "Stránku nápovědy " + page.string() +
                 " se nepodařilo otevřít v internetovém prohlížeči.\r\rZkontrolujte, zda je "
                 "v systému nastaven výchozí internetový prohlížeč, nebo stránku otevřete v "
                 "prohlížeči sami.");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome OpenHelpTopic(Dialogs& dialogs, QWidget* parent, const std::string& helpFolder,
                      const std::string& topic) {
    // Without this test "pgMain.htm" would have an empty parent path, and the box would name no
    // folder.
    if (helpFolder.empty()) {
        tell(dialogs, parent, std::string("Tento program nemá nápovědu.") + kReinstall);
        return Outcome::Failed;
    }
    return OpenHelpPage(dialogs, parent, fs::path(helpFolder) / topic);
}

}  // namespace velorin
