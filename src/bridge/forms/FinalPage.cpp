/*
 * Lays out the wizard's last page and switches it between a running and a finished state. Progress
 * calls drive the status line and bar while a run works; `showResult` then fills the panel below,
 * and `hideResult` empties it before the next run. The panel starts hidden and appears only
 * through `showResult`. Heading, colour and the protocol controls follow from two separate inputs,
 * the outcome and the errors-found mark.
 */
#include "bridge/forms/FinalPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "bridge/BridgeResult.h"
#include "bridge/forms/WizardWidgets.h"
#include "common/forms/Dialogs.h"

namespace velorin {

FinalPage::FinalPage(bool withImportDetails, QWidget* parent) : QWidget(parent) {
    setObjectName("tsFinal");
    auto* layout = new QVBoxLayout(this);
    lblPBStatus = new QLabel;
    pbMain = new QProgressBar;
    pbMain->setRange(0, 100);
    pbMain->setTextVisible(false);
    lblFinalInfoText = captionLabel("");
    layout->addWidget(lblPBStatus);
    layout->addWidget(pbMain);
    layout->addWidget(lblFinalInfoText);

    panVysledek = new QFrame;
    // The controls added to `result` become children of this frame, so hiding or showing the frame
    // covers them all.
    panVysledek->setFrameShape(QFrame::StyledPanel);
    auto* result = new QVBoxLayout(panVysledek);
    lblVysledekNadpis = captionLabel("", 12, true);
    lblVysledekText1 = captionLabel("");
    lblVysledekText2 = captionLabel("");
    lblVysledekText3 = captionLabel("");
    for (QLabel* label :
         {lblVysledekNadpis, lblVysledekText1, lblVysledekText2, lblVysledekText3}) {
        result->addWidget(label);
    }
    // These three controls are created together or not at all, so testing one pointer for null
    // answers for the other two.
    if (withImportDetails) {
        memVyslProtokol = new QPlainTextEdit;
        memVyslProtokol->setReadOnly(true);
        result->addWidget(memVyslProtokol, 1);
        auto* buttons = new QHBoxLayout;
        btnVyslProtTisk = new QPushButton("Tisk protokolu");
        btnVyslReport = new QPushButton("Detaily");
        buttons->addStretch(1);
        buttons->addWidget(btnVyslProtTisk);
        buttons->addWidget(btnVyslReport);
        result->addLayout(buttons);
    }
    result->addStretch(1);
    layout->addWidget(panVysledek, 1);
    layout->addStretch(0);
    panVysledek->hide();
}

void FinalPage::hideResult() {
    panVysledek->hide();
    for (QLabel* label :
         {lblVysledekNadpis, lblVysledekText1, lblVysledekText2, lblVysledekText3}) {
        label->clear();
    }
}

void FinalPage::showResult(Outcome result, const ResultTexts& texts, bool errorsFound,
                           bool showDetails) {
    // Green needs both a successful outcome and no errors found; a run that ended well but found
    // errors gets maroon.
    const bool plainSuccess = succeeded(result) && !errorsFound;
    // A finished run shows what it did (also beside the protocol of one that
    // found errors: how many documents Money refused), an interrupted run why
    // it stopped; the caller passes no texts for other failures.
    lblVysledekText1->setText(displayText(texts.text1));
    lblVysledekText2->setText(displayText(texts.text2));
    lblVysledekText3->setText(displayText(texts.text3));
    // Errors found take precedence over the outcome: with the mark set the heading says the
    // operation was completed, even when `result` is a failure.
    if (errorsFound) {
        lblVysledekNadpis->setText(
            "Požadovaná operace byla dokončena, byly však zjištěny chybové stavy.");
    } else if (failed(result)) {
        lblVysledekNadpis->setText("Požadovaná operace nebyla dokončena.");
    } else {
        lblVysledekNadpis->setText("Požadovaná operace proběhla úspěšně.");
    }
    setTextColour(lblVysledekNadpis, plainSuccess ? kGreen : kMaroon);
    if (btnVyslReport != nullptr) {
        btnVyslReport->setVisible(showDetails);
        // The protocol and its print button depend on errors found, while "Detaily" depends on
        // `showDetails`, so either can appear without the other.
        memVyslProtokol->setVisible(errorsFound);
        btnVyslProtTisk->setVisible(errorsFound);
    }
    panVysledek->show();
}

void FinalPage::showProgress(const QString& status, int position, int maximum) {
    lblPBStatus->setText(status);
    lblPBStatus->show();
    // Qt turns a bar with the range 0 to 0 into an endless busy indicator, so a maximum of 0
    // changes only the text. A bar hidden by `hideProgress` also stays hidden then.
    if (maximum > 0) {
        pbMain->setRange(0, maximum);
        // Positions outside the range are pulled to its ends, for example 120 of 100 becomes 100
        // and -1 becomes 0.
        pbMain->setValue(std::clamp(position, 0, maximum));
        pbMain->show();
    }
}

void FinalPage::hideProgress() {
    pbMain->hide();
    lblPBStatus->hide();
}

}  // namespace velorin
