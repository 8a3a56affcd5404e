/*
 * Builds the wizard's opening page from fixed captions and a few value labels that stay empty
 * until `showContext` fills them. Clicks on the two links are not handled here but passed on as
 * signals, so the owner of the page decides what opens. In an automatic run `showAutomaticWait`
 * replaces the closing hint.
 */
#include "bridge/forms/WelcomePage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "bridge/forms/WizardWidgets.h"
#include "common/forms/LinkLabel.h"

namespace velorin {

namespace {
constexpr const char* kSupportAddress = "podpora@velorin.cz";
}

WelcomePage::WelcomePage(const QString& module, const QString& introduction, bool withHelp,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName("tsVitejte");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Velorin - modul", 18, true));
    layout->addWidget(captionLabel(module, 14, true));
    layout->addSpacing(12);
    // The spacing belongs to the introduction, so leaving it out leaves no double gap above the
    // grid.
    if (!introduction.isEmpty()) {
        layout->addWidget(captionLabel(introduction));
        layout->addSpacing(12);
    }

    auto* grid = new QGridLayout;
    lblVerze = new QLabel;
    lblAgendaName = new QLabel;
    lblYearName = new QLabel;
    for (QLabel* value : {lblVerze, lblAgendaName, lblYearName}) {
        setBold(value);
    }
    grid->addWidget(new QLabel("Verze modulu"), 0, 0);
    grid->addWidget(lblVerze, 0, 1);
    grid->addWidget(new QLabel("Vybraná agenda"), 1, 0);
    grid->addWidget(lblAgendaName, 1, 1);
    grid->addWidget(new QLabel("Vybraný rok"), 2, 0);
    grid->addWidget(lblYearName, 2, 1);
    // The value column takes the spare width, which keeps the captions narrow and the values
    // beside them.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    if (withHelp) {
        auto* help = new QHBoxLayout;
        help->setSpacing(0);
        help->addWidget(new QLabel("Chcete-li zobrazit nápovědu k programu, "));
        auto* napoveda = new LinkLabel("klepněte zde.");
        connect(napoveda, &LinkLabel::clicked, this, &WelcomePage::helpClicked);
        // Assigned only in this branch; without help the pointer stays null, and code using it
        // must check.
        lblNapoveda = napoveda;
        help->addWidget(lblNapoveda);
        help->addStretch(1);
        layout->addLayout(help);
    }

    auto* support = new QHBoxLayout;
    support->addWidget(new QLabel("Technická podpora"));
    auto* mail = new LinkLabel(kSupportAddress);
    // The signal carries the address, so the receiver needs no copy of the constant.
    connect(mail, &LinkLabel::clicked, this, [this] { emit supportClicked(kSupportAddress); });
    support->addWidget(mail);
    support->addStretch(1);
    layout->addLayout(support);

    lblInfo1 = captionLabel("Chcete-li pokračovat, klepněte myší na tlačítko [Další]");
    layout->addWidget(lblInfo1);
}

void WelcomePage::showContext(const QString& version, const QString& agenda, const QString& year) {
    lblVerze->setText(version);
    lblAgendaName->setText(agenda);
    lblYearName->setText(year);
}

// One-way: no method here brings back the hint or its normal weight.
void WelcomePage::showAutomaticWait() {
    lblInfo1->setText("[prosím čekejte]");
    setBold(lblInfo1);
}

}  // namespace velorin
