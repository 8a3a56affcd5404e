// Qt's own dialogs speak Czech once the program has loaded Qt's catalogue.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "common/forms/CzechQtTexts.h"
#include "common/forms/QtTestSupport.h"

namespace velorin {
namespace {

// Gathers the text of labels and buttons at every depth below the dialog. Removing & takes out the
// keyboard shortcut mark, so "&Zrušit" compares equal to "Zrušit"; only the returned copy changes,
// not the widget.
QStringList texts(const QWidget& dialog) {
    QStringList found;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        found << label->text().remove('&');
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        found << button->text().remove('&');
    }
    return found;
}

TEST(CzechQtTexts, FileInputAndMessageDialogsSayCzech) {
    // The catalogue must be loaded before the dialogs are built, and without it the checks below
    // would only meet English texts, so the test stops here.
    ASSERT_TRUE(LoadCzechQtTexts()) << "qtbase_cs.qm not found (qt6-translations-l10n)";
    EXPECT_TRUE(CzechQtTextsFile().endsWith("qtbase_cs.qm"));

    QFileDialog files(nullptr, "Vyberte soubor");
    // A native dialog would have no Qt labels or buttons for texts to find.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    // show returns at once, where exec would wait for a user.
    files.show();
    const QStringList fileTexts = texts(files);
    EXPECT_TRUE(fileTexts.contains("Hledat v:")) << fileTexts.join(" | ").toStdString();
    EXPECT_TRUE(fileTexts.contains("Název souboru:")) << fileTexts.join(" | ").toStdString();
    EXPECT_TRUE(fileTexts.contains("Zrušit")) << fileTexts.join(" | ").toStdString();
    EXPECT_FALSE(fileTexts.contains("Cancel"));
    files.close();

    QInputDialog input;
    // This label is the test's own text; the Cancel button is the part Qt translates.
    input.setLabelText("Název souboru");
    input.show();
    EXPECT_TRUE(texts(input).contains("Zrušit")) << texts(input).join(" | ").toStdString();
    input.close();

    QMessageBox box(QMessageBox::Question, "Velorin", "Pokračovat?",
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.show();
    EXPECT_TRUE(texts(box).contains("Zrušit")) << texts(box).join(" | ").toStdString();
    box.close();
}

}  // namespace
}  // namespace velorin
