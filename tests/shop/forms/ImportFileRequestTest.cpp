// The open dialog of "..." on the shop's choice page.
#include <gtest/gtest.h>

#include "common/forms/OpenFileDialogExpectations.h"
#include "common/forms/QtTestSupport.h"
#include "shop/forms/ImportFileRequest.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {
namespace {

// The path handed in is the temporary folder itself, not a file in it, and the dialog must start
// right there; the S3C filter is expected before the one for all files.
TEST(ImportFileRequest, TheCentralFileDialogStartsInTheNamedFilesFolder) {
    velorin::testing::TempFolder folder;
    velorin::test::ExpectOpenDialog(
        CentralFileOpenRequest(folder.path().string()), "Vyberte soubor",
        {"Soubory ze skladové centrály (*.S3C)", "Všechny soubory (*.*)"}, "S3C",
        folder.path().string());
}

}  // namespace
}  // namespace velorin::shop::test
