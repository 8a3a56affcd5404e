// vlrcen: the central bridge.
#include <QApplication>

#include <string>
#include <vector>

#include "central/forms/CentralProgram.h"

// Passes the program's folder and arguments to RunCentralProgram. QApplication comes first: it
// takes its own options out of argc and argv, and applicationDirPath needs it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return velorin::central::RunCentralProgram(QCoreApplication::applicationDirPath().toStdString(),
                                               arguments);
}
