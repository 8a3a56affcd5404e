/*
 * Builds a dialog around one text field and runs it modally for EditMessageText, which carries the
 * text in and out. The buttons do no more than accept or reject. The caller's string is written
 * only after an accepted run, so "Storno", Escape or closing the window leaves it untouched.
 */
#include "common/forms/TfrmTextZprava.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"

namespace velorin {

TfrmTextZprava::TfrmTextZprava(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmTextZprava"));
    setWindowTitle(QStringLiteral("Text zprávy"));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    // With autoDefault off on both buttons, neither takes over the default role by receiving the
    // focus; "OK" keeps it.
    btnOK->setAutoDefault(false);
    btnStorno = new QPushButton(QStringLiteral("Storno"), this);
    btnStorno->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnStorno);
    buttons->addStretch(1);

    auto* panInfo = new QFrame(this);
    panInfo->setAutoFillBackground(true);
    QPalette pal = panInfo->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panInfo->setPalette(pal);
    panInfo->setFrameShape(QFrame::StyledPanel);
    lblInfo = new QLabel(QStringLiteral("Zde máte možnost napsat libovolný text (vzkaz) - tento "
                                        "text bude zobrazen na skladové centrále při načtení "
                                        "přenosového souboru."),
                         panInfo);
    lblInfo->setWordWrap(true);
    auto* info = new QVBoxLayout(panInfo);
    info->setContentsMargins(10, 8, 10, 8);
    info->addWidget(lblInfo);

    memTextZprava = new QPlainTextEdit(this);
    memTextZprava->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Enter breaks the message's lines; Tab goes on to the buttons.
    memTextZprava->setTabChangesFocus(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(panInfo);
    layout->addWidget(memTextZprava, 1);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnStorno, &QPushButton::clicked, this, &QDialog::reject);

    resize(480, 320);
    installWindowBehaviour(this);
}

void TfrmTextZprava::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The buttons are created before the field and would get the focus first; this lets the user
    // type at once. A show caused by the window system, such as restoring the window, leaves the
    // focus where it was.
    if (!event->spontaneous()) {
        memTextZprava->setFocus();
    }
}

bool EditMessageText(std::string& text, QWidget* parent, Dialogs* dialogs) {
    Dialogs& runner = dialogs != nullptr ? *dialogs : defaultDialogs();
    // Lives on the stack, so the field can still be read after the modal run and the window is
    // released on either return.
    TfrmTextZprava dialog(parent);
    dialog.memTextZprava->setPlainText(displayText(text));
    if (runner.runModal(dialog) != QDialog::Accepted) {
        return false;
    }
    // The message travels as Windows text: CR LF between lines.
    QString edited = dialog.memTextZprava->toPlainText();
    // toPlainText() separates lines with a bare "\n", so no CR is doubled: "a\nb" becomes
    // "a\r\nb". An emptied field confirmed with "OK" gives an empty text and still returns true.
    edited.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text = edited.toStdString();
    return true;
}

}  // namespace velorin
