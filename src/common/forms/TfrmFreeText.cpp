/*
 * Shows a text built up line by line and lets the user save it or pass it to a print handler.
 * AddLine() appends to the document of the read-only editor, and text() reads it back for both
 * saving and printing. The flag empty_ records whether a line has been added since the last
 * Clear(), which the document alone cannot tell when that line was blank.
 */
#include "common/forms/TfrmFreeText.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"
#include "common/text/Codec.h"

namespace velorin {

TfrmFreeText::TfrmFreeText(Variant variant, QWidget* parent, Dialogs* dialogs)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs != nullptr ? *dialogs : defaultDialogs()) {
    setObjectName(QStringLiteral("frmFreeText"));
    setWindowTitle(QStringLiteral("Informace"));

    reProtokol = new QTextEdit(this);
    reProtokol->setReadOnly(true);
    reProtokol->setAcceptRichText(true);
    reProtokol->setLineWrapMode(QTextEdit::WidgetWidth);

    btnZavrit = new QPushButton(
        variant == Variant::Central ? QStringLiteral("Pokračovat") : QStringLiteral("Zavřít"),
        this);
    btnZavrit->setDefault(true);
    btnUlozit = new QPushButton(QStringLiteral("Uložit"), this);
    btnVytisknout = new QPushButton(QStringLiteral("Vytisknout"), this);
    // The button exists in both variants, so the layout and the connection below need no special
    // case.
    btnVytisknout->setVisible(variant == Variant::Central);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUlozit);
    buttons->addWidget(btnVytisknout);
    buttons->addStretch(1);
    buttons->addWidget(btnZavrit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reProtokol, 1);
    layout->addLayout(buttons);

    connect(btnZavrit, &QPushButton::clicked, this, &TfrmFreeText::btnZavritClick);
    connect(btnUlozit, &QPushButton::clicked, this, &TfrmFreeText::btnUlozitClick);
    connect(btnVytisknout, &QPushButton::clicked, this, &TfrmFreeText::btnVytisknoutClick);

    resize(600, 420);
    installWindowBehaviour(this);
}

void TfrmFreeText::Clear() {
    reProtokol->clear();
    empty_ = true;
}

// Writes through a cursor on the document, which works although the editor is read-only for the
// user. After Clear(), "a\rb" becomes two parts: "a" fills the block that an empty document
// already has, and "b" gets a new one.
void TfrmFreeText::AddLine(const std::string& line) {
    QTextCursor cursor(reProtokol->document());
    cursor.movePosition(QTextCursor::End);
    const QStringList parts = displayText(line).split(QLatin1Char('\n'));
    for (const QString& part : parts) {
        // Both tests are needed. After AddLine("") the document still looks empty, but empty_ is
        // false, so a following "x" starts a second line and the text is "\nx". The document test
        // covers text put into the public editor directly.
        if (!empty_ || !reProtokol->document()->isEmpty()) {
            cursor.insertBlock();
        }
        cursor.insertText(part);
        empty_ = false;
    }
}

QString TfrmFreeText::text() const {
    return reProtokol->toPlainText();
}

void TfrmFreeText::setPrintHandler(std::function<void(const QString&)> handler) {
    printHandler_ = std::move(handler);
}

void TfrmFreeText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the reader's place is then kept. Other shows go back to the top.
    if (event->spontaneous()) {
        return;
    }
    reProtokol->setFocus();
    QTextCursor cursor = reProtokol->textCursor();
    cursor.movePosition(QTextCursor::Start);
    reProtokol->setTextCursor(cursor);
}

void TfrmFreeText::btnZavritClick() {
    reject();
}

void TfrmFreeText::btnUlozitClick() {
    const SaveFileRequest request{
        QStringLiteral("Uložit do souboru"),
        QStringLiteral("Textové soubory (*.txt);;Všechny soubory (*.*)"),
        QStringLiteral("txt"),
    };
    const QString fileName = dialogs_.getSaveFileName(this, request);
    if (fileName.isEmpty()) {
        return;
    }
    // Plain text lines as the platform writes them: windows-1250, CR LF after each.
    std::string bytes;
    // "a\nb" is written as "a\r\nb\r\n"; an empty text still gives one part and so a single line
    // break.
    const QStringList lines = text().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        bytes += toWin1250(line.toStdString());
        bytes += "\r\n";
    }
    QFile file(fileName);
    // The file is opened without QIODevice::Text, because that mode would translate the line ends
    // again on Windows. A failed open or a short write count leads to the error box.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        dialogs_.showMessage(this, QStringLiteral("Soubor %1 nelze uložit.").arg(fileName),
                             MessageBoxType::Error);
    }
}

void TfrmFreeText::btnVytisknoutClick() {
    // Calling an empty std::function would throw, so without a handler the button does nothing.
    if (printHandler_) {
        printHandler_(text());
    }
}

}  // namespace velorin
