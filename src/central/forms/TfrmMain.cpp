#include "central/forms/TfrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "central/AccountingYears.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/ReadOnlyGrid.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

QLabel* captionLabel(const QString& text, int pointSize = 0, bool bold = false) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

void paintEnabled(QWidget* widget, bool enabled) {
    widget->setEnabled(enabled);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base)
                                             : QApplication::palette().color(QPalette::Button));
    widget->setPalette(palette);
}

void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);

}  // namespace

TfrmMain::TfrmMain(CentralContext& context, Reporter& reporter, CentralOperations& operations,
                   MoneyTableSet& moneyTables, RegionalFormats formats, QWidget* parent)
    : QWidget(parent),
      context_(context),
      reporter_(reporter),
      operations_(operations),
      moneyTables_(moneyTables),
      formats_(std::move(formats)) {
    setWindowTitle("Velorin");
    setObjectName("frmMain");

    pgcMain = new QStackedWidget;
    pgcMain->addWidget(buildWelcomePage());
    pgcMain->addWidget(buildChoicePage());
    pgcMain->addWidget(buildExportPage());
    pgcMain->addWidget(buildImportPage());
    pgcMain->addWidget(buildFinalPage());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(buildButtonBar());

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    resize(640, 470);
    ShowPage(tsVitejte);
}

QWidget* TfrmMain::buildWelcomePage() {
    auto* page = new QWidget;
    page->setObjectName("tsVitejte");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionLabel("Velorin - modul", 18, true));
    layout->addWidget(captionLabel("[Skladová centrála]", 14, true));
    layout->addSpacing(12);

    auto* grid = new QGridLayout;
    lblVerze = new QLabel;
    lblAgendaName = new QLabel;
    lblYearName = new QLabel;
    for (QLabel* value : {lblVerze, lblAgendaName, lblYearName}) {
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
    }
    grid->addWidget(new QLabel("Verze modulu"), 0, 0);
    grid->addWidget(lblVerze, 0, 1);
    grid->addWidget(new QLabel("Vybraná agenda"), 1, 0);
    grid->addWidget(lblAgendaName, 1, 1);
    grid->addWidget(new QLabel("Vybraný rok"), 2, 0);
    grid->addWidget(lblYearName, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* help = new QHBoxLayout;
    help->addWidget(new QLabel("Nápovědu k programu zobrazíte, když"));
    auto* napoveda = new LinkLabel("klepněte zde.");
    connect(napoveda, &LinkLabel::clicked, this, &TfrmMain::lblNapovedaClick);
    lblNapoveda = napoveda;
    help->addWidget(lblNapoveda);
    help->addStretch(1);
    layout->addLayout(help);

    auto* support = new QHBoxLayout;
    support->addWidget(new QLabel("Technická podpora"));
    auto* mail = new LinkLabel("podpora@velorin.cz");
    connect(mail, &LinkLabel::clicked, this, [this] {
        if (openSupportMail) {
            openSupportMail("podpora@velorin.cz");
        }
    });
    support->addWidget(mail);
    support->addStretch(1);
    layout->addLayout(support);

    lblInfo1 = captionLabel("Chcete-li pokračovat, klepněte myší na tlačítko [Další]");
    layout->addWidget(lblInfo1);
    return page;
}

QWidget* TfrmMain::buildChoicePage() {
    auto* page = new QWidget;
    page->setObjectName("tsVyberOperace");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionLabel("Jakou operaci chcete nyní provést?", 12, true));

    rbExport = new QRadioButton("exportovat aktuální stav zásob do prodejny");
    rbImport = new QRadioButton("importovat data z prodejny do Money");
    rbImport->setChecked(true);
    connect(rbExport, &QRadioButton::clicked, this, &TfrmMain::rbOperationClick);
    connect(rbImport, &QRadioButton::clicked, this, &TfrmMain::rbOperationClick);
    layout->addWidget(rbExport);

    auto* shops = new QHBoxLayout;
    grProdejny = makeReadOnlyGrid({"Název prodejny", "Poslední export", "Poslední import"});
    grProdejny->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grProdejny->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    shops->addWidget(grProdejny, 1);
    auto* shopButtons = new QVBoxLayout;
    btnPridatProd = new QPushButton("Přidat");
    btnOpravitProd = new QPushButton("Opravit");
    btnOdstranitProd = new QPushButton("Odstranit");
    for (QPushButton* button : {btnPridatProd, btnOpravitProd, btnOdstranitProd}) {
        shopButtons->addWidget(button);
    }
    shopButtons->addStretch(1);
    shops->addLayout(shopButtons);
    layout->addLayout(shops, 1);

    layout->addWidget(rbImport);
    auto* file = new QHBoxLayout;
    edtImpSoubor = new QLineEdit;
    btnProchImpSoubor = new QPushButton("...");
    btnProchImpSoubor->setFixedWidth(32);
    btnZFTP = new QPushButton("z FTP");
    file->addWidget(edtImpSoubor, 1);
    file->addWidget(btnProchImpSoubor);
    file->addWidget(btnZFTP);
    layout->addLayout(file);
    connect(btnProchImpSoubor, &QPushButton::clicked, this, [this] {
        if (!chooseImportFile) {
            return;
        }
        const std::string chosen = chooseImportFile(context_.lastImportFolder);
        if (!chosen.empty()) {
            edtImpSoubor->setText(q(chosen));
        }
    });
    connect(btnZFTP, &QPushButton::clicked, this, &TfrmMain::btnZFTPClick);
    connect(btnPridatProd, &QPushButton::clicked, this, &TfrmMain::btnPridatProdClick);
    connect(btnOpravitProd, &QPushButton::clicked, this, &TfrmMain::btnOpravitProdClick);
    connect(btnOdstranitProd, &QPushButton::clicked, this, &TfrmMain::btnOdstranitProdClick);

    chckSmazatSoubor = new QCheckBox("pokud import skončí úspěšně, smazat přenosový soubor");
    layout->addWidget(chckSmazatSoubor);
    return page;
}

QWidget* TfrmMain::buildExportPage() {
    auto* page = new QWidget;
    page->setObjectName("tsExport");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionLabel("Možnosti exportu", 12, true));
    auto* shop = new QHBoxLayout;
    shop->addWidget(new QLabel("Prodejna:"));
    lblExpNazevProdejny = captionLabel("", 0, true);
    shop->addWidget(lblExpNazevProdejny, 1);
    layout->addLayout(shop);

    auto* since = new QHBoxLayout;
    chckExpZasOd = new QCheckBox("exportovat jen nové a změněné zásoby od");
    edtExpDatOd = new QLineEdit;
    edtExpDatOd->setMaximumWidth(120);
    edtExpDatOd->installEventFilter(this);
    since->addWidget(chckExpZasOd);
    since->addWidget(edtExpDatOd);
    since->addStretch(1);
    layout->addLayout(since);

    chckZprava = new QCheckBox("poslat prodejně zprávu (vzkaz)");
    layout->addWidget(chckZprava);
    memTextZprava = new QPlainTextEdit;
    layout->addWidget(memTextZprava, 1);
    connect(chckZprava, &QCheckBox::clicked, this, &TfrmMain::ExportPageControls);
    connect(chckExpZasOd, &QCheckBox::clicked, this, &TfrmMain::ExportPageControls);
    return page;
}

QWidget* TfrmMain::buildImportPage() {
    auto* page = new QWidget;
    page->setObjectName("tsImport");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionLabel("Náhled na přenosový soubor před importem", 12, true));
    auto* grid = new QGridLayout;
    lblImpCislo = new QLabel;
    lblImpDatum = new QLabel;
    lblImpProdejna = new QLabel;
    lblImpZpusob = new QLabel;
    lblImpPocet = new QLabel;
    const std::pair<const char*, QLabel*> rows[] = {
        {"Číslo přenosu:", lblImpCislo},     {"Datum a čas vytvoření:", lblImpDatum},
        {"Název prodejny:", lblImpProdejna}, {"Způsob exportu:", lblImpZpusob},
        {"Počet dokladů:", lblImpPocet},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Zpráva z prodejny:"));
    memImpZprava = new QPlainTextEdit;
    memImpZprava->setReadOnly(true);
    memImpZprava->setMaximumHeight(60);
    layout->addWidget(memImpZprava);
    grExpDokl = new QTableWidget(0, 0);
    grExpDokl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grExpDokl->setSelectionBehavior(QAbstractItemView::SelectRows);
    grExpDokl->setContextMenuPolicy(Qt::CustomContextMenu);
    grExpDokl->horizontalHeader()->setStretchLastSection(true);
    grExpDokl->installEventFilter(this);
    connect(grExpDokl, &QWidget::customContextMenuRequested, this,
            [this] { grExpDoklAdminRequest(); });
    layout->addWidget(grExpDokl, 1);
    return page;
}

QWidget* TfrmMain::buildFinalPage() {
    auto* page = new QWidget;
    page->setObjectName("tsFinal");
    auto* layout = new QVBoxLayout(page);
    lblPBStatus = new QLabel;
    pbMain = new QProgressBar;
    pbMain->setRange(0, 100);
    pbMain->setTextVisible(false);
    lblFinalInfoText = captionLabel("");
    layout->addWidget(lblPBStatus);
    layout->addWidget(pbMain);
    layout->addWidget(lblFinalInfoText);

    panVysledek = new QFrame;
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
    result->addStretch(1);
    layout->addWidget(panVysledek, 1);
    layout->addStretch(0);
    panVysledek->hide();
    return page;
}

QWidget* TfrmMain::buildButtonBar() {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    btnPrerusit = new QPushButton("Přerušit");
    btnZpet = new QPushButton("< Zpět");
    btnDalsi = new QPushButton("Další >");
    btnZavrit = new QPushButton("Zavřít");
    btnDalsi->setDefault(true);
    btnPrerusit->hide();
    layout->addWidget(btnPrerusit);
    layout->addStretch(1);
    layout->addWidget(btnZpet);
    layout->addWidget(btnDalsi);
    layout->addSpacing(12);
    layout->addWidget(btnZavrit);
    connect(btnZpet, &QPushButton::clicked, this, &TfrmMain::btnZpetClick);
    connect(btnDalsi, &QPushButton::clicked, this, &TfrmMain::btnDalsiClick);
    connect(btnZavrit, &QPushButton::clicked, this, &TfrmMain::btnZavritClick);
    connect(btnPrerusit, &QPushButton::clicked, this, &TfrmMain::btnPrerusitClick);
    return bar;
}

void TfrmMain::ShowContext() {
    lblVerze->setText(kModuleVersion);
    lblAgendaName->setText(q(context_.agendaName));
    lblYearName->setText(q(context_.yearName));
    chckSmazatSoubor->setChecked(context_.deleteFileAfterImport);
    if (context_.automaticMode) {
        rbExport->setChecked(true);
        chckExpZasOd->setChecked(context_.changesOnly);
    }
    ShowPage(tsVitejte);
    if (context_.automaticMode) {
        btnDalsi->setEnabled(false);
        lblInfo1->setText("[prosím čekejte]");
        QFont font = lblInfo1->font();
        font.setBold(true);
        lblInfo1->setFont(font);
    }
}

int TfrmMain::currentPage() const {
    return pgcMain->currentIndex();
}

void TfrmMain::ShowPage(int index) {
    if (index < tsVitejte || index > tsFinal) {
        return;
    }
    btnZavrit->setEnabled(true);
    btnDalsi->setEnabled(true);
    btnZpet->setEnabled(true);
    btnDalsi->setText("Další >");
    pgcMain->setCurrentIndex(index);
    if (index == tsVitejte) {
        btnZpet->setEnabled(false);
    }
    if (index == tsFinal) {
        pbMain->hide();
        lblPBStatus->hide();
        btnPrerusit->hide();
        btnDalsi->setText("OK");
    }
}

void TfrmMain::ShowProgress(const std::string& status, int position, int maximum) {
    lblPBStatus->setText(q(status));
    lblPBStatus->show();
    if (maximum > 0) {
        pbMain->setRange(0, maximum);
        pbMain->setValue(std::clamp(position, 0, maximum));
        pbMain->show();
    }
}

void TfrmMain::btnDalsiClick() {
    Timer1->stop();
    const bool zavrit = btnZavrit->isEnabled();
    const bool dalsi = btnDalsi->isEnabled();
    const bool zpet = btnZpet->isEnabled();
    btnZavrit->setEnabled(false);
    btnDalsi->setEnabled(false);
    btnZpet->setEnabled(false);
    if (Dispatch()) {
        return;
    }
    btnZavrit->setEnabled(zavrit);
    btnDalsi->setEnabled(dalsi);
    btnZpet->setEnabled(zpet);
    if (currentPage() == tsVyberOperace) {
        RestoreFtpImportFile();
    }
}

bool TfrmMain::Dispatch() {
    switch (currentPage()) {
        case tsVitejte:
            return DispatchWelcome();
        case tsVyberOperace:
            return DispatchChoice();
        case tsExport:
        case tsImport:
            return DispatchOptions();
        case tsFinal:
            return DispatchRun();
        default:
            return false;
    }
}

bool TfrmMain::DispatchWelcome() {
    if (!CheckAccessRights(context_.dataRoot, context_.userPassword, moneyTables_, reporter_,
                           rights_)) {
        return false;
    }
    if (!operations_.loadShopRegistry()) {
        return false;
    }
    registryLoaded_ = true;
    FillShopGrid();
    ChoicePageControls();
    ShowPage(tsVyberOperace);
    return true;
}

bool TfrmMain::DispatchChoice() {
    const std::string line = rbImport->isChecked()
                                 ? "IMPORT prodejek z prodejny na skladovou centrálu"
                                 : "EXPORT zásob ze skladové centrály na prodejnu";
    reporter_.WriteLog(context_.automaticMode ? "Automatický " + line : line, false,
                       LogKind::Information);
    return rbImport->isChecked() ? DispatchChoiceImport() : DispatchChoiceExport();
}

bool TfrmMain::DispatchChoiceImport() {
    if (rights_.importRight != "A") {
        reporter_.ReportError(
            "Nelze pokračovat - nemáte v Money dostatečná oprávnění pro použití funkce "
            "Sklady/Registrační pokladny/Import pohybů.",
            MessageBoxType::Error);
        return false;
    }
    const std::string file = trim(s(edtImpSoubor->text()));
    if (file.empty()) {
        reporter_.ReportError("Zadejte přenosový soubor z prodejny.", MessageBoxType::Warning);
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        reporter_.ReportError("Soubor " + file + " neexistuje.", MessageBoxType::Warning);
        return false;
    }
    UserInterface& ui = reporter_.ui();
    ui.showWorking(true, "Načtení přenosového souboru\rčekejte prosím...", false);
    // A file fetched from FTP lies in the temporary folder, which is no folder
    // to offer the user next time.
    if (!importFileFromFtp_) {
        context_.lastImportFolder = std::filesystem::path(file).parent_path().string() +
                                    std::string(1, std::filesystem::path::preferred_separator);
    }
    const bool prepared = operations_.prepareImport(file);
    ui.showWorking(false, "", false);
    if (!prepared) {
        return false;
    }
    lblImpPocet->setText(QString::number(operations_.previewDocumentCount()));
    ShowPage(tsImport);
    return true;
}

const ShopSummary* TfrmMain::SelectedShop() {
    const int row = grProdejny->currentRow();
    if (row < 0 || row >= static_cast<int>(shops_.size())) {
        return nullptr;
    }
    return &shops_[static_cast<std::size_t>(row)];
}

bool TfrmMain::DispatchChoiceExport() {
    if (rights_.exportRight != "A") {
        reporter_.ReportError(
            "Nelze pokračovat - nemáte v Money dostatečná oprávnění pro použití funkce "
            "Sklady/Registrační pokladny/Export dat.",
            MessageBoxType::Error);
        return false;
    }
    if (shops_.empty()) {
        reporter_.ReportError("Nejprve musíte založit prodejnu - použijte tlačítko [Přidat].",
                              MessageBoxType::Information);
        return false;
    }
    const ShopSummary* shop = nullptr;
    if (context_.automaticMode) {
        for (std::size_t i = 0; i < shops_.size(); ++i) {
            if (shops_[i].ID == context_.requestedShop) {
                grProdejny->selectRow(static_cast<int>(i));
                grProdejny->setCurrentCell(static_cast<int>(i), 0);
                shop = &shops_[i];
                break;
            }
        }
        auto automaticError = [this](const std::string& message) {
            reporter_.WriteLog("");
            reporter_.WriteLog(message, true, LogKind::Error);
            reporter_.setErrorFlag(true);
            return false;
        };
        if (shop == nullptr) {
            return automaticError(
                "CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - zkontrolujte "
                "parametrické spuštění programu.");
        }
        if (!shop->UlozitDoSl && !shop->NahratNaFTP) {
            return automaticError(
                "CHYBA: požadovaná prodejna (ID prodejny " + std::to_string(shop->ID) +
                ") nemá nastavenou volbu \"uložit do složky\" nebo \"nahrát na FTP server\" - "
                "při parametrickém spuštění není možné zvolit volbu \"automaticky připojit k "
                "e-mailu\"");
        }
    } else {
        shop = SelectedShop();
        if (shop == nullptr) {
            grProdejny->selectRow(0);
            grProdejny->setCurrentCell(0, 0);
            shop = SelectedShop();
        }
    }
    std::error_code ec;
    if (shop->UlozitDoSl && !std::filesystem::is_directory(shop->ExpSlozka, ec)) {
        reporter_.WriteLog("");
        reporter_.ReportError("CHYBA: složka pro export přenosových souborů " + shop->ExpSlozka +
                                  " neexistuje nebo není přístupná. Pokud jde o síťovou "
                                  "složku, zkontrolujte její dostupnost.",
                              MessageBoxType::Error);
        return false;
    }
    if (!operations_.prepareExport(shop->ID)) {
        return false;
    }
    exportShopId_ = shop->ID;
    lblExpNazevProdejny->setText(q(shop->Nazev));
    edtExpDatOd->setText(shop->PoslExpDat == 0 ? QString()
                                               : q(DateToStr(shop->PoslExpDat, formats_)));
    ExportPageControls();
    ShowPage(tsExport);
    return true;
}

bool TfrmMain::DispatchOptions() {
    ShowResultPanel(false, 0);
    if (rbImport->isChecked()) {
        if (operations_.previewDocumentCount() < 1) {
            reporter_.ReportError("V seznamu pro import nejsou žádné doklady.",
                                  MessageBoxType::Warning);
            return false;
        }
        if (!operations_.checkImport()) {
            return false;
        }
        lblFinalInfoText->setText(
            "Stisknutím tlačítka [OK] zahájíte import dat, stisknutím tlačítka [Zavřít] celou "
            "operaci stornujete.");
    } else {
        if (chckExpZasOd->isChecked() && !StrToDate(s(edtExpDatOd->text()), formats_).has_value()) {
            const std::string message =
                "Zadejte platné datum nebo zrušte zaškrtnutí přepínače \"exportovat jen nové a "
                "změněné zásoby od\".";
            reporter_.WriteLog(message);
            if (!context_.automaticMode) {
                reporter_.ui().showMessage(message, MessageBoxType::Warning);
                return false;
            }
            chckExpZasOd->setChecked(false);
        }
        if (chckZprava->isChecked() && memTextZprava->toPlainText().isEmpty()) {
            reporter_.ReportError(
                "Zpráva (vzkaz) pro prodejnu je prázdná. Napište zprávu, nebo zrušte "
                "zaškrtnutí přepínače \"poslat prodejně zprávu (vzkaz)\".",
                MessageBoxType::Warning);
            return false;
        }
        lblFinalInfoText->setText(
            "Stisknutím tlačítka [OK] zahájíte export dat, stisknutím tlačítka [Zavřít] celou "
            "operaci stornujete.");
    }
    ShowPage(tsFinal);
    return true;
}

bool TfrmMain::DispatchRun() {
    panVysledek->hide();
    btnDalsi->setEnabled(false);
    btnZpet->setEnabled(false);
    btnZavrit->setEnabled(false);
    btnPrerusit->show();
    reporter_.setAbortFlag(false);
    lblFinalInfoText->clear();

    const int result = Perform();
    const ResultTexts texts = operations_.resultTexts();
    lblVysledekText1->setText(q(texts.text1));
    lblVysledekText2->setText(q(texts.text2));
    lblVysledekText3->setText(q(texts.text3));

    lblFinalInfoText->clear();
    ShowResultPanel(true, result);
    moneyTables_.closeAll();
    btnPrerusit->hide();
    pbMain->hide();
    lblPBStatus->hide();
    btnZavrit->setEnabled(true);
    if (result < 0) {
        btnDalsi->setEnabled(true);
        btnZpet->setEnabled(true);
    }
    return true;
}

int TfrmMain::Perform() {
    std::vector<AccountingYear> mtYear;
    if (!ListAccountingYears(context_.agendaFolder, reporter_, mtYear)) {
        return -1;
    }
    if (rbImport->isChecked()) {
        return operations_.runImport();
    }
    ExportOptions options;
    options.changesOnly = chckExpZasOd->isChecked();
    if (options.changesOnly) {
        options.changedSince = StrToDate(s(edtExpDatOd->text()), formats_).value_or(0);
    }
    options.sendMessage = chckZprava->isChecked();
    options.message = s(memTextZprava->toPlainText());
    if (operations_.runExport(exportShopId_, options) < 0) {
        return -1;
    }
    return operations_.deliverExport(exportShopId_);
}

void TfrmMain::ShowResultPanel(bool show, int result) {
    if (!show) {
        panVysledek->hide();
        for (QLabel* label :
             {lblVysledekNadpis, lblVysledekText1, lblVysledekText2, lblVysledekText3}) {
            label->clear();
        }
        errorsFound = false;
        return;
    }
    auto clearTexts = [this] {
        lblVysledekText1->clear();
        lblVysledekText2->clear();
        lblVysledekText3->clear();
    };
    if (result < 0) {
        lblVysledekNadpis->setText("Požadovaná operace nebyla dokončena.");
        setColour(lblVysledekNadpis, kMaroon);
        clearTexts();
    } else {
        lblVysledekNadpis->setText("Požadovaná operace proběhla úspěšně.");
        setColour(lblVysledekNadpis, kGreen);
    }
    btnVyslReport->setVisible(rbImport->isChecked());
    if (errorsFound) {
        lblVysledekNadpis->setText(
            "Požadovaná operace byla dokončena, byly však zjištěny chybové stavy.");
        setColour(lblVysledekNadpis, kMaroon);
        clearTexts();
    }
    memVyslProtokol->setVisible(errorsFound);
    btnVyslProtTisk->setVisible(errorsFound);
    panVysledek->show();

    reporter_.WriteLog("");
    if (result < 0) {
        reporter_.WriteLog(s(lblVysledekNadpis->text()), context_.automaticMode, LogKind::Error);
    } else {
        reporter_.WriteLog(s(lblVysledekNadpis->text()), false, LogKind::Success);
        reporter_.WriteLog(s(lblVysledekText1->text()), false, LogKind::Success);
        reporter_.WriteLog(s(lblVysledekText2->text()), false, LogKind::Success);
        reporter_.WriteLog(s(lblVysledekText3->text()), context_.automaticMode, LogKind::Success);
    }
}

void TfrmMain::btnZpetClick() {
    switch (currentPage()) {
        case tsExport:
        case tsImport:
            RestoreFtpImportFile();
            ShowPage(tsVyberOperace);
            break;
        case tsFinal:
            ShowPage(rbExport->isChecked() ? tsExport : tsImport);
            break;
        default:
            ShowPage(currentPage() - 1);
            break;
    }
}

void TfrmMain::RestoreFtpImportFile() {
    if (importFileFromFtp_) {
        edtImpSoubor->setText(q(importFileBeforeFtp_));
        importFileFromFtp_ = false;
    }
}

void TfrmMain::btnZavritClick() {
    close();
}

void TfrmMain::btnPrerusitClick() {
    reporter_.setAbortFlag(true);
}

void TfrmMain::rbOperationClick() {
    ChoicePageControls();
}

void TfrmMain::ChoicePageControls() {
    if (!registryLoaded_) {
        return;
    }
    const bool import = rbImport->isChecked();
    btnProchImpSoubor->setEnabled(import);
    btnZFTP->setEnabled(import);
    paintEnabled(edtImpSoubor, import);
    chckSmazatSoubor->setEnabled(import);
    const bool anyShop = !shops_.empty();
    btnOpravitProd->setEnabled(anyShop);
    btnOdstranitProd->setEnabled(anyShop);
}

void TfrmMain::ExportPageControls() {
    paintEnabled(memTextZprava, chckZprava->isChecked());
    edtExpDatOd->setEnabled(chckExpZasOd->isChecked());
}

void TfrmMain::FillShopGrid() {
    const int selectedRow = grProdejny->currentRow();
    shops_ = operations_.shops();
    grProdejny->setRowCount(static_cast<int>(shops_.size()));
    for (std::size_t i = 0; i < shops_.size(); ++i) {
        const int row = static_cast<int>(i);
        grProdejny->setItem(row, 0, new QTableWidgetItem(q(shops_[i].Nazev)));
        grProdejny->setItem(row, 1, new QTableWidgetItem(q(shops_[i].PoslExport)));
        grProdejny->setItem(row, 2, new QTableWidgetItem(q(shops_[i].PoslImport)));
    }
    if (!shops_.empty()) {
        const int row = std::clamp(selectedRow, 0, static_cast<int>(shops_.size()) - 1);
        grProdejny->setCurrentCell(row, 0);
    }
}

void TfrmMain::btnPridatProdClick() {
    if (shopCardActions != nullptr && shopCardActions->AddShop(this)) {
        FillShopGrid();
        ChoicePageControls();
    }
}

void TfrmMain::btnOpravitProdClick() {
    const ShopSummary* shop = SelectedShop();
    if (shopCardActions != nullptr && shop != nullptr &&
        shopCardActions->EditShop(this, shop->ID)) {
        FillShopGrid();
    }
}

void TfrmMain::btnOdstranitProdClick() {
    const ShopSummary* shop = SelectedShop();
    if (shopCardActions != nullptr && shop != nullptr &&
        shopCardActions->DeleteShop(this, shop->ID)) {
        FillShopGrid();
        ChoicePageControls();
    }
}

void TfrmMain::btnZFTPClick() {
    if (!fetchImportFileFromFtp) {
        return;
    }
    const std::string previous = s(edtImpSoubor->text());
    const std::string fetched = fetchImportFileFromFtp();
    if (fetched.empty()) {
        return;
    }
    if (!importFileFromFtp_) {
        importFileBeforeFtp_ = previous;
    }
    importFileFromFtp_ = true;
    edtImpSoubor->setText(q(fetched));
    btnDalsiClick();
}

void TfrmMain::lblNapovedaClick() {
    Timer1->stop();
    if (openHelpTopic) {
        openHelpTopic("pgMain.htm");
    }
}

void TfrmMain::grExpDoklAdminRequest() {
    if (!askAdminCode) {
        return;
    }
    if (upperCase(askAdminCode()) != "KVORAM") {
        return;
    }
    grExpDokl->setProperty("adminMode", true);
    reporter_.ui().showMessage(
        "Administrační mód: nyní můžete mazat řádky v mřížce klávesou Ctlr+Delete.",
        MessageBoxType::Information);
    grExpDokl->setFocus();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == edtExpDatOd && key->key() == Qt::Key_Space) {
            edtExpDatOd->setText(q(DateToStr(DateNumbers::today(), formats_)));
            return true;
        }
        if (watched == grExpDokl && key->key() == Qt::Key_Delete &&
            (key->modifiers() & Qt::ControlModifier) && grExpDokl->property("adminMode").toBool()) {
            const int row = grExpDokl->currentRow();
            if (row >= 0) {
                grExpDokl->removeRow(row);
                operations_.removePreviewDocument(row);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!timerStarted_) {
        timerStarted_ = true;
        Timer1->start();
    }
}

void TfrmMain::bringToFront() {
    raise();
    activateWindow();
}

void TfrmMain::Timer1Timer() {
    Timer1->stop();
    bringToFront();
    if (!context_.automaticMode) {
        return;
    }
    reporter_.setErrorFlag(false);
    btnDalsiClick();
    for (int press = 0; press < 3 && !reporter_.errorFlag(); ++press) {
        btnDalsiClick();
    }
    btnZavritClick();
}

void TfrmMain::SaveSettings() {
    try {
        IniFile settings(context_.settingsFile());
        if (!importFileFromFtp_) {
            settings.WriteString("SETTING", "ImpSlozka", context_.lastImportFolder);
        }
        settings.WriteBool("SETTING", "SmazatSoubor", chckSmazatSoubor->isChecked());
    } catch (const std::exception& error) {
        reporter_.WriteLog(error.what());
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        if (!context_.automaticMode) {
            SaveSettings();
        }
    }
    event->accept();
    QApplication::quit();
}

}  // namespace velorin::central
