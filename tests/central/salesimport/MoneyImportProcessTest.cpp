#include "central/salesimport/MoneyImportProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velorin::central::test {
namespace {

// The report is read a piece at a time: a mark is found in any letter case,
// wherever the pieces cut it, and nothing like it counts.
TEST(MoneyImportReport, ErrorMarksAreFoundWhereverThePiecesCutThem) {
    struct Case {
        std::string report;
        bool names;
    };
    const std::string filler(37, 'x');
    const std::vector<Case> cases = {
        {"", false},
        {"<Stav>OK</Stav>", false},
        {"<WarningError>Doklad již existuje</WarningError>", true},
        {filler + "fatalerror", true},
        {filler + "FATALERRO", false},
        {filler + "WARNING ERROR", false},
        {filler + "Žluťoučký kůň WaRnInGeRrOr", true},
        {std::string(500, 'y') + "FATALERROR" + std::string(500, 'y'), true},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {1u, 5u, 11u, 12u, 13u, 64u, 1u << 16}) {
            SCOPED_TRACE(c.report.substr(0, 60) + " in pieces of " + std::to_string(piece));
            std::istringstream in(c.report);
            EXPECT_EQ(ReportNamesErrors(in, piece), c.names);
        }
    }
}

}  // namespace
}  // namespace velorin::central::test
