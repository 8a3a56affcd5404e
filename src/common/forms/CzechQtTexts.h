// Qt's own texts in Czech: the file, input and message dialogs say "Hledat v",
// "Název souboru", "Zrušit". Qt's Czech catalogue "qtbase_cs.qm" is taken
// from the folder "translations" beside the program when the kit ships one,
// else from Qt's own translations folder.
#pragma once

#include <QString>

namespace velorin {

// Installs the catalogue into the running application; false (and Qt's
// English texts) when neither folder holds it. Called once at start.
bool LoadCzechQtTexts();

// Where the catalogue was found last; empty when it was not.
QString CzechQtTextsFile();

}  // namespace velorin
