/*
 * Supplies the sample pictures of the central wizard, one for each of its five pages.
 * centralScreens gives wizardScreens a function that makes the window for a page index, and a
 * window is built only when its screen is asked for. Each call makes a fresh TfrmMain on top of
 * one shared Wizard, whose operations return fixed data and report success. The widgets are then
 * filled directly and the wanted page is shown.
 */
#include "CentralScreens.h"
#include "CommonScreens.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "central/forms/TfrmMain.h"
#include "common/forms/WidgetUserInterface.h"
using namespace velorin;
using namespace velorin::central;

namespace {

// Operations that only supply what the pages show.
class SampleOperations : public CentralOperations {
  public:
    Outcome loadShopRegistry() override { return Outcome::Done; }
    std::vector<ShopSummary> shops() const override { return {}; }
    Outcome prepareExport(int) override { return Outcome::Done; }
    Outcome runExport(int, const ExportOptions&) override { return Outcome::Done; }
    Outcome deliverExport(int) override { return Outcome::Done; }
    Outcome prepareImport(const std::string&) override { return Outcome::Done; }
    // Has to agree with previewPage, which lists two rows and says two documents in PocetDokladu.
    int previewDocumentCount() const override { return 2; }
    void removePreviewDocument(int) override {}
    Outcome checkImport() override { return Outcome::Done; }
    SalesPreviewPage previewPage() const override {
        SalesPreviewPage preview;
        preview.IDPrenosu = "42";
        preview.DatumCasPrenosu = "13.12.2026 v 18:02 hod";
        preview.NazevProdejny = "Prodejna Brno - Královo Pole";
        preview.MetodaExportu = "všechny dosud neexportované prodejky";
        preview.PocetDokladu = "Počet dokladů: 2";
        preview.showMessage = true;
        preview.message = "Prosíme o doplnění zboží do pátku.";
        preview.rows = {{"PR260001", "13.12.2026", "1 250,00", "Eva Dvořáková"},
                        {"PR260002", "13.12.2026", "389,50", "Eva Dvořáková"}};
        return preview;
    }
    Outcome runImport(const ImportFileChoice&) override { return Outcome::Done; }
    ResultTexts resultTexts() const override { return {}; }
};

// The order of the members matters: they are constructed from top to bottom, and `reporter` is
// built from `ui`.
struct Wizard {
    CentralContext context;
    WidgetUserInterface ui{nullptr, nullptr};
    Reporter reporter{"", ui};
    SampleOperations operations;
    MoneyTableSet tables{3};
};

// The object is created at the first call, when the first page is built, and not at program start,
// when there is no QApplication yet. It then stays until the program ends, so it outlives the
// windows made from it.
Wizard& wizard() {
    static Wizard w;
    w.context.agendaName = "Velkoobchod Novák s.r.o.";
    w.context.yearName = "2026";
    return w;
}

// Fills the fields of several pages whatever the index is, so one path serves all five pictures;
// just the result page needs more.
std::unique_ptr<TfrmMain> page(int index) {
    Wizard& w = wizard();
    auto frm = std::make_unique<TfrmMain>(w.context, w.reporter, w.operations, w.tables,
                                          RegionalFormats::czech());
    frm->ShowContext();
    const char* shops[][3] = {
        {"Prodejna Brno - Královo Pole", "12.12.2026 16:40 hod", "13.12.2026 08:15 hod"},
        {"Prodejna Olomouc", "<zatím nebyl proveden>", "<zatím nebyl proveden>"}};
    frm->grProdejny->setRowCount(2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The table takes ownership of each item. The row count must be set beforehand, since
            // a cell outside the table cannot hold one.
            frm->grProdejny->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(shops[r][c])));
        }
    }
    frm->edtImpSoubor->setText("/srv/prenos/PRENOSP1.S3P");
    frm->lblExpNazevProdejny->setText("Prodejna Brno - Královo Pole");
    frm->chckExpZasOd->setChecked(true);
    frm->edtExpDatOd->setText("12.12.2026");
    frm->ExportPageControls();
    frm->ShowImportPreview();
    frm->ShowPage(index);
    // Presents a finished export: the result panel with its texts is shown, while the protocol and
    // the two buttons are hidden.
    if (index == TfrmMain::tsFinal) {
        frm->panVysledek->show();
        frm->lblVysledekNadpis->setText("Požadovaná operace proběhla úspěšně.");
        frm->lblVysledekText1->setText("Celkový počet vyexportovaných zásob: 1250");
        frm->lblVysledekText2->setText(
            "Byl vytvořen přenosový soubor a uložen do následující složky:");
        frm->lblVysledekText3->setText("/srv/prenos/PRENOSP1.S3C");
        frm->memVyslProtokol->hide();
        frm->btnVyslProtTisk->hide();
        frm->btnVyslReport->hide();
    }
    return frm;
}

}  // namespace

std::vector<Screen> centralScreens() {
    return wizardScreens("centrala",
                         [](int index) { return std::unique_ptr<QWidget>(page(index)); });
}
