// mons3: the accounting system's XML import run (stand-in). Started with one
// parameter string (it may arrive split over several arguments; they are
// joined with blanks) from the accounting system's program folder:
//   mons3 '/eXXXML /fcI#P /ftD /fw- /fr"REPORT" /aAGENDA /rYEAR /pPASSWORD /fmE /ff"FILE"'
#include <QCoreApplication>
#include <iostream>
#include <string>

#include "common/platform/ArgumentSecrets.h"
#include "money/xmlimport/ImportSwitches.h"
#include "money/xmlimport/XmlImportRun.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::string parameters;
    for (int i = 1; i < argc; ++i) {
        parameters += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    // Read now: from here on `ps` shows no password.
    std::string ignored;
    if (const auto switches = money::ParseImportSwitches(parameters, ignored);
        switches && switches->hasPassword) {
        velorin::hideJoinedArgumentText(argc, argv, switches->passwordAt,
                                        switches->password.size());
    }
    std::string errors;
    const int result = money::RunXmlImport(QCoreApplication::applicationDirPath().toStdString(),
                                           parameters, errors);
    if (!errors.empty()) {
        std::cerr << "mons3: " << errors << '\n';
    }
    return result;
}
