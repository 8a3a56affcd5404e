/*
 * Supplies the sample pictures of the shop wizard, one for each of its five pages. shopScreens
 * passes wizardScreens a function that makes the window for a page index. That function builds a
 * new TfrmMain on the shared Wizard, fills the import preview from the transfer file kept in
 * SampleOperations, and shows the page. The file is filled once, when the Wizard is created, and
 * is the same for every picture.
 */
#include "ShopScreens.h"
#include "CommonScreens.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

#include "bridge/forms/WizardWidgets.h"
#include "common/forms/WidgetUserInterface.h"
#include "common/text/DateNumbers.h"
#include "shop/forms/TfrmMain.h"
#include "shop/forms/pages/ShopExportPage.h"
#include "shop/forms/pages/ShopImportPage.h"
using namespace velorin;
using namespace velorin::shop;

namespace {

// Operations that only supply what the pages show.
class SampleOperations : public ShopOperations {
  public:
    SampleOperations() {
        // A reference, so the assignments below go straight into file_, which importFile later
        // hands out.
        TransferDescriptor& descriptor = file_.descriptor;
        descriptor.IDPrenosu = 42;
        descriptor.DatPrenosu = DateNumbers::today();
        descriptor.CasPrenosu = 0.75;
        descriptor.Zprava = true;
        descriptor.message =
            "Od pondělí platí nové ceny kol Velorin Tour.\nNaskladněte prosím "
            "přilby do pátku.";
        // Adds three records without setting any field; each is posted before the next one is
        // appended.
        for (int i = 0; i < 3; ++i) {
            file_.tables.mtExpZas.append();
            file_.tables.mtExpZas.post();
        }
    }
    Outcome prepareImport(const std::string&) override { return Outcome::Done; }
    const CentralTransferFile& importFile() const override { return file_; }
    Outcome checkImport() override { return Outcome::Done; }
    Outcome moneyClosed() override { return Outcome::Done; }
    Outcome runImport(const ImportSource&) override { return Outcome::Done; }
    Outcome runExport(const ShopExportOptions&) override { return Outcome::Done; }
    ResultTexts resultTexts() const override { return {}; }

  private:
    CentralTransferFile file_;
};

// `ui` must stay above `reporter`, which is built from it, because members are constructed in the
// order they are declared.
struct Wizard {
    ShopContext context;
    WidgetUserInterface ui{nullptr, nullptr};
    Reporter reporter{"", ui};
    SampleOperations operations;
    MoneyTableSet tables{4};
};

Wizard& wizard() {
    static Wizard w;
    w.context.agendaName = "Prodejna Brno - Královo Pole";
    w.context.yearName = "2026";
    w.context.wizard.ImpSoubor = "/srv/prenos/CENTRALA-042.S3C";
    w.context.wizard.ExpSlozka = "/srv/prenos";
    w.context.wizard.NazevSouboru = "#DATUM#-PROD7-#CISLO#.S3P";
    w.context.wizard.UlozitDoSlozky = true;
    return w;
}

std::unique_ptr<TfrmMain> page(int index) {
    Wizard& w = wizard();
    auto frm = std::make_unique<TfrmMain>(w.context, w.reporter, w.operations, w.tables,
                                          RegionalFormats::czech());
    frm->ShowContext();
    // The preview is filled directly from the sample file, since no import is prepared here that
    // could supply it.
    frm->importPage->showPreview(w.operations.importFile(), RegionalFormats::czech());
    frm->ShowPage(index);
    // Shows an operation that was not completed, with the heading in maroon, whereas the central's
    // picture of this page shows a success.
    if (index == TfrmMain::tsFinal) {
        frm->panVysledek->show();
        frm->lblVysledekNadpis->setText("Požadovaná operace nebyla dokončena.");
        setTextColour(frm->lblVysledekNadpis, kMaroon);
    }
    return frm;
}

}  // namespace

std::vector<Screen> shopScreens() {
    return wizardScreens("prodejna",
                         [](int index) { return std::unique_ptr<QWidget>(page(index)); });
}
