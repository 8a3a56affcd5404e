// The programs' help: a folder of HTML pages beside each program
// ("napoveda/<program>/"), each topic one page, opened in the desktop's
// browser. Whatever keeps a page from opening is told in a Czech box, so a
// click on a help link never ends in silence.
#pragma once

#include <filesystem>
#include <string>

#include "common/ui/Outcome.h"

class QWidget;

namespace velorin {

class Dialogs;

// The help folder of `program` ("vlrcen", "vlrprod", ...) beside the
// program folder, with a trailing separator.
std::string HelpFolder(const std::string& programFolder, const std::string& program);

// Opens the page `topic` ("pgMain.htm") of the help folder. A missing folder,
// a missing page or a browser that does not start gives a box; Failed then.
Outcome OpenHelpTopic(Dialogs& dialogs, QWidget* parent, const std::string& helpFolder,
                      const std::string& topic);

// Opens one help page given by its full name, with the same boxes.
Outcome OpenHelpPage(Dialogs& dialogs, QWidget* parent, const std::filesystem::path& page);

}  // namespace velorin
