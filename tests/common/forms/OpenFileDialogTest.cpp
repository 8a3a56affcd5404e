// The open dialog of the choice pages and the print dialog: its filters are
// shown as written, match without regard to case, and "*.*" offers every
// file, also one without a dot, as it does on Windows.
#include <gtest/gtest.h>

#include <fstream>

#include "common/forms/OpenFileDialog.h"
#include "common/forms/OpenFileListing.h"
#include "common/forms/QtTestSupport.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

TEST(OpenFileDialog, FiltersAsWrittenMatchAnyCaseAndStarDotStarTakesEveryFile) {
    velorin::testing::TempFolder folder;
    for (const char* name : {"PRODEJ.S3P", "prodej2.s3p", "jiny.txt", "BEZTECKY"}) {
        std::ofstream(folder.path() / name) << "x";
    }
    OpenFileRequest request;
    request.title = QStringLiteral("Vyberte soubor");
    request.filter = QStringLiteral("Soubory z prodejny  (*.S3P);;Všechny soubory (*.*)");
    request.defaultSuffix = QStringLiteral("S3P");
    request.folder = QString::fromStdString(folder.path().string());
    QFileDialog dialog;
    PrepareOpenFileDialog(dialog, request);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vyberte soubor"));
    // What the file-type box shows, two blanks included.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Soubory z prodejny  (*.S3P)"));
    EXPECT_EQ(types->itemText(1), QStringLiteral("Všechny soubory (*.*)"));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Soubory z prodejny  (*.S3P)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("S3P"));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.directory().absolutePath().toStdString(), folder.path().string());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));

    const auto offered =
        test::OfferedFiles(dialog, QString::fromStdString(folder.path().string()), 2);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered.at(QStringLiteral("Soubory z prodejny  (*.S3P)")).join(' ').toStdString(),
              "PRODEJ.S3P prodej2.s3p");
    EXPECT_EQ(offered.at(QStringLiteral("Všechny soubory (*.*)")).join(' ').toStdString(),
              "BEZTECKY PRODEJ.S3P jiny.txt prodej2.s3p");
}

}  // namespace
}  // namespace velorin
