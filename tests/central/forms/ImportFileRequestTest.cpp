// The open dialog of "..." on the central's choice page.
#include <gtest/gtest.h>

#include "central/forms/ImportFileRequest.h"
#include "common/forms/OpenFileDialogExpectations.h"
#include "common/forms/QtTestSupport.h"
#include "support/TempFolder.h"

namespace velorin::central::test {
namespace {

// The folder goes in with a trailing slash, the form in which the wizard keeps its last import
// folder, and the dialog is expected to start in the same path without it.
TEST(ImportFileRequest, TheShopFileDialogStartsInTheLastImportFolder) {
    velorin::testing::TempFolder lastImport;
    velorin::test::ExpectOpenDialog(ShopFileOpenRequest(lastImport.path().string() + "/"),
                                    "Vyberte soubor",
                                    {"Soubory z prodejny  (*.S3P)", "Všechny soubory (*.*)"}, "S3P",
                                    lastImport.path().string());
}

}  // namespace
}  // namespace velorin::central::test
