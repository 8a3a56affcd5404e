// vlrinspect: shows what a transfer file or a table file holds and whether the
// bridges would accept it.
#include <iostream>
#include <string_view>

#include "common/platform/ProgramGuard.h"
#include "common/transfer/TransferInspector.h"

// Shows a whole file when given one argument and a single table when given two, with the callee's
// result as exit code.
int main(int argc, char** argv) {
    const std::string_view usage =
        "usage: vlrinspect FILE          members, descriptor, message, tables and checks\n"
        "       vlrinspect FILE TABLE    TABLE's records as tab-separated text\n"
        "FILE is a transfer file (.S3C, .S3P) or a table file (.dat, VlrProdC.tld, archiv.dat);\n"
        "TABLE is a member (ImpZas.dat) or a table name (mtExpZas), \"-\" for a table file.\n";
    // The count is tested first, so argv[1] exists when it is read. Inside, argc 2 can only mean a
    // request for help: stdout and code 0. Otherwise it is stderr and code 2.
    if (argc < 2 || argc > 3 || std::string_view(argv[1]) == "--help" ||
        std::string_view(argv[1]) == "-h") {
        (argc == 2 ? std::cout : std::cerr) << usage;
        return argc == 2 ? 0 : 2;
    }
    return velorin::runGuarded("vlrinspect", velorin::transfer::kInspectUnreadable, [&] {
        if (argc == 2) {
            return velorin::transfer::inspectFile(argv[1], std::cout);
        }
        return velorin::transfer::printTable(argv[1], argv[2], std::cout, std::cerr);
    });
}
