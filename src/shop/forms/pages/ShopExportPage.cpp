/*
 * Builds the export page in code, fills it from the stored settings and hands its state back as
 * one ShopExportOptions value. The widgets hold the only copy of the user's choices: showSettings
 * writes into them, options reads them out, and updateControls derives from them what is enabled
 * or visible. Clicks on the radio buttons and the message box lead to updateControls, while the
 * FTP and SMTP buttons merely pass their click on as signals of the page. Setting a control from
 * code does not count as a click, so code that does so has to call updateControls itself.
 */
#include "shop/forms/pages/ShopExportPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "bridge/forms/WizardWidgets.h"
#include "common/text/DateTimeFormat.h"

namespace velorin::shop {

namespace {

// Reads the text as UTF-8; toStdString in options() writes UTF-8 again, so Czech letters survive
// the way through the page.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The small italic note under an option; a long one keeps room for its
// `lines` (word wrap alone lets the layout squeeze it to one).
QLabel* note(const QString& text, int lines = 1) {
    QLabel* label = captionLabel(text);
    // The left margin sets the note in beneath the text of its radio button.
    label->setContentsMargins(24, 0, 0, 4);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    // Measured with the italic font set just above. With a line spacing of 16 and two lines the
    // minimum is 16 * 2 + 6 = 38 pixels, of which the bottom margin takes 4.
    label->setMinimumHeight(QFontMetrics(font).lineSpacing() * lines + 6);
    return label;
}

}  // namespace

// All controls must exist before the connections and the closing updateControls call, because that
// method dereferences nearly every one of them. Widgets are created without a parent and get one
// when their layout is attached to the page or to a group box, which then owns them.
ShopExportPage::ShopExportPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsExport");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Možnosti exportu", 12, true));

    auto* include = new QGroupBox("Do přenosového souboru zahrnout");
    auto* includeLayout = new QVBoxLayout(include);
    rbExpPouzeNeexp = new QRadioButton("všechny dosud neexportované prodejky (doporučeno)");
    rbExpPouzeNeexp->setChecked(true);
    includeLayout->addWidget(rbExpPouzeNeexp);
    includeLayout->addWidget(note("standardní export všech nových dokladů"));
    auto* dates = new QHBoxLayout;
    rbExpPouzeDatum = new QRadioButton("pouze prodejky s datumem vystavení od");
    // The date fields start empty and showSettings does not fill them, so their content is
    // whatever the user types.
    edtDatumVystOd = new QLineEdit;
    edtDatumVystDo = new QLineEdit;
    for (QLineEdit* date : {edtDatumVystOd, edtDatumVystDo}) {
        date->setMaximumWidth(100);
    }
    dates->addWidget(rbExpPouzeDatum);
    dates->addWidget(edtDatumVystOd);
    dates->addWidget(new QLabel("do"));
    dates->addWidget(edtDatumVystDo);
    dates->addStretch(1);
    includeLayout->addLayout(dates);
    includeLayout->addWidget(
        note("při této volbě program vyexportuje všechny doklady, které vyhovují datumovému "
             "filtru bez ohledu na to, zda byly či nebyly v minulosti již někdy exportovány.",
             2));
    rbExpPosledni =
        new QRadioButton("pouze znovu zaslat (nebo uložit do složky) poslední přenosový soubor");
    includeLayout->addWidget(rbExpPosledni);
    includeLayout->addWidget(
        note("tuto volbu použijte pouze v případě, kdy skladová centrála z nějakého důvodu "
             "neobdržela poslední přenosový soubor (problém s e-mailem, poškozené přenosové "
             "médium, apod.)",
             2));
    // From here on the page owns the group box and with it the options inside.
    layout->addWidget(include);

    auto* delivery = new QGroupBox("Přenosový soubor");
    auto* grid = new QGridLayout(delivery);
    rbPripojitKEmailu = new QRadioButton("automaticky připojit k e-mailu");
    rbPripojitKEmailu->setChecked(true);
    edtEmailAdresa = new QLineEdit;
    lblEmailAdresa = new QLabel("E-mailová adresa");
    lblEmailAdresa->setBuddy(edtEmailAdresa);
    auto* email = new QHBoxLayout;
    email->addWidget(lblEmailAdresa);
    email->addWidget(edtEmailAdresa, 1);
    rbUlozitDoSlozky = new QRadioButton("uložit do složky");
    edtExpSlozka = new QLineEdit;
    rbNahratNaFTP = new QRadioButton("nahrát na FTP server");
    btnNastavFTP = new QPushButton("Nastavení FTP");
    btnNastavSMTP = new QPushButton("Nastavení SMTP");
    grid->addWidget(rbPripojitKEmailu, 0, 0);
    // Added after the address field so that the button stands at the right end of the e-mail row.
    email->addWidget(btnNastavSMTP);
    grid->addLayout(email, 0, 1);
    grid->addWidget(rbUlozitDoSlozky, 1, 0);
    grid->addWidget(edtExpSlozka, 1, 1);
    grid->addWidget(rbNahratNaFTP, 2, 0);
    grid->addWidget(btnNastavFTP, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Název souboru"), 3, 0);
    auto* name = new QHBoxLayout;
    edtNazevSouboru = new QLineEdit;
    // Typing is blocked, yet setText still works, so the name changes only through code; options()
    // reads it from here.
    edtNazevSouboru->setReadOnly(true);
    btnNazevSouboru = new QPushButton("...");
    btnNazevSouboru->setFixedWidth(32);
    name->addWidget(edtNazevSouboru, 1);
    name->addWidget(btnNazevSouboru);
    grid->addLayout(name, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(delivery);

    auto* message = new QHBoxLayout;
    chckZprava = new QCheckBox("poslat centrále zprávu - vzkaz >>");
    btnZprava = new QPushButton("...");
    btnZprava->setFixedWidth(32);
    btnZprava->setToolTip("Text zprávy");
    message->addWidget(chckZprava);
    message->addWidget(btnZprava);
    message->addStretch(1);
    layout->addLayout(message);
    layout->addStretch(1);

    // Exclusive groups: the receipts and the route.
    auto* receipts = new QButtonGroup(this);
    // The group makes exactly these three exclusive, whatever parent they have. The clicked signal
    // comes from the user's action and not from setChecked, so filling the page from code does not
    // run updateControls once per button.
    for (QRadioButton* button : {rbExpPouzeNeexp, rbExpPouzeDatum, rbExpPosledni}) {
        receipts->addButton(button);
        connect(button, &QRadioButton::clicked, this, &ShopExportPage::updateControls);
    }
    // A second group, so that choosing a route leaves the choice of receipts alone.
    auto* route = new QButtonGroup(this);
    for (QRadioButton* button : {rbPripojitKEmailu, rbUlozitDoSlozky, rbNahratNaFTP}) {
        route->addButton(button);
        connect(button, &QRadioButton::clicked, this, &ShopExportPage::updateControls);
    }
    connect(chckZprava, &QCheckBox::clicked, this, &ShopExportPage::updateControls);
    // Signal connected to signal: the page opens no settings window itself and leaves that to
    // whoever listens.
    connect(btnNastavFTP, &QPushButton::clicked, this, &ShopExportPage::ftpSettingsClicked);
    connect(btnNastavSMTP, &QPushButton::clicked, this, &ShopExportPage::smtpSettingsClicked);
    // Brings the fields in line with the defaults checked above: new receipts and e-mail.
    updateControls();
}

// Checking one button of a group unchecks the others, so a single setChecked per group is enough.
void ShopExportPage::showSettings(const ShopWizardSettings& settings) {
    edtExpSlozka->setText(q(settings.ExpSlozka));
    edtEmailAdresa->setText(q(settings.EmailAdresa));
    edtNazevSouboru->setText(q(settings.NazevSouboru));
    // One exclusive group: FTP wins over the folder, the folder over e-mail.
    if (settings.NahratNaFTP) {
        rbNahratNaFTP->setChecked(true);
    } else if (settings.UlozitDoSlozky) {
        rbUlozitDoSlozky->setChecked(true);
    } else {
        rbPripojitKEmailu->setChecked(true);
    }
    // When the flag is off, the receipts choice stays as it is; on a new page that is still the
    // constructor's default.
    if (settings.exportNotYetExported) {
        rbExpPouzeNeexp->setChecked(true);
    }
    // Needed because setChecked emits no clicked signal; without it the fields would keep the
    // state of the previous route.
    updateControls();
}

// Takes a snapshot and changes nothing on the page. Fields of options that are not chosen are read
// too, so a folder and an e-mail address can both be filled; the flags tell which one counts.
ShopExportOptions ShopExportPage::options(const RegionalFormats& formats) const {
    ShopExportOptions options;
    options.notYetExported = rbExpPouzeNeexp->isChecked();
    options.byDate = rbExpPouzeDatum->isChecked();
    options.lastFileAgain = rbExpPosledni->isChecked();
    // Parsed whichever option is chosen, so StrToDate also gets empty text here. The typed text
    // travels beside the result, and the dates matter only with byDate.
    options.issuedFrom = StrToDate(edtDatumVystOd->text().toStdString(), formats);
    options.issuedTo = StrToDate(edtDatumVystDo->text().toStdString(), formats);
    options.issuedFromText = edtDatumVystOd->text().toStdString();
    options.issuedToText = edtDatumVystDo->text().toStdString();
    // Hiding the check box does not clear it. If the user ticks the message and then chooses to
    // resend the last file, isChecked() is still true, and only the second condition keeps
    // sendMessage false.
    options.sendMessage = chckZprava->isChecked() && !options.lastFileAgain;
    options.byEmail = rbPripojitKEmailu->isChecked();
    options.uploadToFtp = rbNahratNaFTP->isChecked();
    options.saveToFolder = rbUlozitDoSlozky->isChecked();
    options.exportFolder = edtExpSlozka->text().toStdString();
    options.emailAddress = edtEmailAdresa->text().toStdString();
    options.fileNamePattern = edtNazevSouboru->text().toStdString();
    return options;
}

// Works from the current check states alone and keeps no memory of earlier calls, so it may be
// called at any time and repeatedly.
void ShopExportPage::updateControls() {
    const bool byDate = rbExpPouzeDatum->isChecked();
    edtDatumVystOd->setEnabled(byDate);
    edtDatumVystDo->setEnabled(byDate);
    // Only the look and access change; the text stays in the field and is there again when the
    // user returns to this route.
    paintEnabled(edtEmailAdresa, rbPripojitKEmailu->isChecked());
    paintEnabled(edtExpSlozka, rbUlozitDoSlozky->isChecked());
    btnNastavFTP->setEnabled(rbNahratNaFTP->isChecked());
    btnNastavSMTP->setEnabled(rbPripojitKEmailu->isChecked());
    btnZprava->setEnabled(chckZprava->isChecked());
    const bool newExport = !rbExpPosledni->isChecked();
    // Hidden rather than unchecked, so the tick comes back when the user leaves the resend option.
    chckZprava->setVisible(newExport);
    btnZprava->setVisible(newExport);
}

}  // namespace velorin::shop
