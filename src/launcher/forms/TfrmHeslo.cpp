/*
 * Asks for a password in a masked field and ends as accepted or rejected. It does not check the
 * text itself: after the run the text is still in the public edtHeslo for the caller to read.
 */
#include "launcher/forms/TfrmHeslo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/WindowBehaviour.h"

namespace velorin::launcher {

TfrmHeslo::TfrmHeslo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmHeslo"));
    setWindowTitle(QStringLiteral("Ověření přístupových práv"));

    auto* label = new QLabel(QStringLiteral("Heslo:"), this);
    edtHeslo = new QLineEdit(this);
    edtHeslo->setObjectName(QStringLiteral("edtHeslo"));
    edtHeslo->setEchoMode(QLineEdit::Password);
    label->setBuddy(edtHeslo);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    // As the default button it is pressed by Enter in the password field, so no mouse is needed.
    btnOK->setDefault(true);
    btnZpet = new QPushButton(QStringLiteral("Zpět"), this);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(edtHeslo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnZpet);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnZpet, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(320, 100);
    installWindowBehaviour(this);
}

// Runs at each showing, so a dialog that was closed with the focus on a button starts in the
// password field again.
void TfrmHeslo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edtHeslo->setFocus();
}

}  // namespace velorin::launcher
