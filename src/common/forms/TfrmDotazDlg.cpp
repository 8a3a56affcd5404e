/*
 * Asks for a typed confirmation and reports it as a bool. Confirm() builds the dialog, fills in
 * the message and runs it through a Dialogs object; the OK slot accepts only the right word, and
 * Storno rejects. The same Dialogs object also shows the error box, so one scripted object can
 * answer the whole exchange.
 */
#include "common/forms/TfrmDotazDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"

namespace velorin {

// The Dialogs object is kept by reference, so one passed in must outlive this window.
TfrmDotazDlg::TfrmDotazDlg(QWidget* parent, Dialogs* dialogs)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs != nullptr ? *dialogs : defaultDialogs()) {
    setObjectName(QStringLiteral("frmDotazDlg"));
    setWindowTitle(QStringLiteral("Dotaz"));

    auto* panTop = new QFrame(this);
    panTop->setAutoFillBackground(true);
    QPalette pal = panTop->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panTop->setPalette(pal);
    panTop->setFrameShape(QFrame::StyledPanel);

    imgDotaz = new QLabel(panTop);
    imgDotaz->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    imgDotaz->setFixedSize(32, 32);
    lblMsg = new QLabel(panTop);
    // Plain text keeps characters such as "<" in a message from being read as markup.
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(340);
    lblPotvrdInfo = new QLabel(
        QStringLiteral("Chcete-li pokračovat, napište do tohoto políčka text ANO"), panTop);
    lblPotvrdInfo->setWordWrap(true);
    edtPotvrdText = new QLineEdit(panTop);

    auto* message = new QHBoxLayout;
    message->setSpacing(12);
    message->addWidget(imgDotaz, 0, Qt::AlignTop);
    message->addWidget(lblMsg, 1);
    auto* top = new QVBoxLayout(panTop);
    top->setContentsMargins(12, 12, 12, 12);
    top->addLayout(message);
    top->addSpacing(8);
    top->addWidget(lblPotvrdInfo);
    top->addWidget(edtPotvrdText);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnStorno = new QPushButton(QStringLiteral("Storno"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnStorno);

    auto* layout = new QVBoxLayout(this);
    // The window takes its size from the layout, so it follows the height of the wrapped message,
    // which is set only after construction.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panTop);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmDotazDlg::btnOKClick);
    connect(btnStorno, &QPushButton::clicked, this, &TfrmDotazDlg::btnStornoClick);

    installWindowBehaviour(this);
}

void TfrmDotazDlg::btnOKClick() {
    // Upper-casing lets "ano" and "Ano" pass; nothing is trimmed, so "ANO " with a trailing space
    // is refused.
    if (edtPotvrdText->text().toUpper() == QStringLiteral("ANO")) {
        accept();
        return;
    }
    // The dialog is not ended here: after the error box the user can correct the text or cancel.
    dialogs_.showMessage(this,
                         QStringLiteral("Chcete-li pokračovat, musíte napsat potvrzující text."),
                         MessageBoxType::Error);
}

void TfrmDotazDlg::btnStornoClick() {
    reject();
}

bool Confirm(const std::string& message, QWidget* parent, Dialogs* dialogs) {
    Dialogs& runner = dialogs != nullptr ? *dialogs : defaultDialogs();
    TfrmDotazDlg dialog(parent, &runner);
    dialog.lblMsg->setText(displayText(message));
    // Any result other than Accepted, such as Storno, counts as no.
    return runner.runModal(dialog) == QDialog::Accepted;
}

}  // namespace velorin
