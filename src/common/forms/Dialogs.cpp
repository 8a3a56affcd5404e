/*
 * Shows the program's boxes and dialogs through Qt. Each method first asks whether the run has a
 * display; without one it returns at once with the answer a refusing or cancelling user would
 * give, so an unattended run never blocks in exec(). Message texts then go to standard error,
 * while the file and modal dialogs are skipped silently.
 */
#include "common/forms/Dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "common/forms/ApplicationTitle.h"
#include "common/forms/HeadlessPlatform.h"

namespace velorin {

namespace {

QMessageBox::Icon iconFor(MessageBoxType type) {
    switch (type) {
        case MessageBoxType::Error:
            return QMessageBox::Critical;
        case MessageBoxType::Warning:
            return QMessageBox::Warning;
        case MessageBoxType::Information:
            return QMessageBox::Information;
        case MessageBoxType::Question:
            return QMessageBox::Question;
    }
    // Reached only by a value that none of the cases names.
    return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogs::showMessage(QWidget* parent, const QString& text, MessageBoxType type) {
    if (RunsWithoutDisplay()) {
        // Nobody could press OK: say it where the scheduler looks and go on.
        WriteBoxToStandardError(text.toStdString());
        return;
    }
    QMessageBox box(iconFor(type), applicationTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& text, MessageBoxType type) {
    if (RunsWithoutDisplay()) {
        WriteBoxToStandardError(text.toStdString());
        // With nobody to ask, the answer is No, although Yes is the default button on screen.
        // Callers must not need a Yes to go on unattended.
        return false;
    }
    QMessageBox box(iconFor(type), applicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Set by hand, so the buttons are Czech even when Qt's Czech catalogue was not loaded.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ano"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::getSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    if (RunsWithoutDisplay()) {
        return {};
    }
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling and an empty selection both come back as an empty string, so callers have one
    // case to test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

int QtDialogs::runModal(QDialog& dialog) {
    // Without a display a modal window (the protocol above all) would wait
    // for a person; its text is in the log already.
    if (RunsWithoutDisplay()) {
        return QDialog::Rejected;
    }
    return dialog.exec();
}

bool QtDialogs::openFile(const QString& path) {
    if (RunsWithoutDisplay()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

Dialogs& defaultDialogs() {
    // Created at the first call and kept until the program ends, so windows may hold the
    // reference.
    static QtDialogs dialogs;
    return dialogs;
}

QString displayText(const std::string& text) {
    QString out = QString::fromStdString(text);
    // The pairs must go first: replacing single "\r" first would turn "a\r\nb" into "a\n\nb", with
    // an extra blank line.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace velorin
