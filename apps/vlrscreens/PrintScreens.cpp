/*
 * Shows the print dialog, plain and with its settings, and the form editor on one sample protocol.
 * The three windows share the Report from sampleReport, so a change that one makes to it is seen
 * by those built later.
 */
#include "PrintScreens.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "common/forms/Dialogs.h"

#include "common/forms/print/TfrmEditorSestav.h"
#include "common/forms/print/TfrmTisk.h"
#include "common/print/ProtocolTable.h"

using namespace velorin;

namespace {

// The report the windows work on; lives as long as the program.
Report& sampleReport() {
    // Static because the report below keeps a pointer to it. It must be built before the report
    // and live as long.
    static MemTable data = MakeProtocolTable(
        "Agenda: Velkoobchod Novák s.r.o. (CEN) Rok: 2026 (2026)\r\n"
        "Datum a čas: 14.12.2026 14:05:11 hod\r\n"
        "IMPORT prodejek z prodejny Brno - Královo Pole\r\n\r\n"
        "Prodejka č. PA260001 ze dne 12.12.2026 je již v Money zapsána.\r\n"
        "Prodejka č. PA260002 ze dne 12.12.2026 je již v Money zapsána.\r\n"
        "Zásoba 'ŽLUŤ-01' ve skladu 2 nebyla nalezena.\r\n");
    // The lambda is called at once and only on the first use, when the application object needed
    // by applicationDirPath exists.
    static Report report = [] {
        Report r;
        r.reportFolder =
            (QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFrm/")).toStdString();
        r.templateName = "PROTOKOL1";  // an editable copy: "Uložit" is enabled
        r.dataSource = &data;
        r.detailDescription = "Protokol";
        r.values = {QStringLiteral("Velkoobchod Novák s.r.o."), QStringLiteral("14.12.2026")};
        return r;
    }();
    return report;
}

// Fixed printer names keep the picture independent of the printers set up on the machine.
PrintDialogServices samplePrinters() {
    PrintDialogServices services;
    services.printers = [] { return QStringList{"Kancelář - HP LaserJet", "Sklad - Brother"}; };
    return services;
}

std::unique_ptr<QWidget> printDialog(bool settings) {
    auto frm = std::make_unique<TfrmTisk>(1, sampleReport(), samplePrinters());
    frm->edtFormular->setText(QStringLiteral("_PROTOKOL"));
    // Calls the button's handler directly, so the settings appear just as after a click.
    if (settings) {
        frm->btnNastaveniClick();
    }
    return frm;
}

}  // namespace

std::vector<Screen> printScreens() {
    return {
        {"tisk", [] { return printDialog(false); }},
        {"tisk-nastaveni", [] { return printDialog(true); }},
        {"editor-formulare",
         [] {
             // The editor starts from the standard protocol template, passed in directly, while
             // its data come from the shared report.
             return std::unique_ptr<QWidget>(std::make_unique<TfrmEditorSestav>(
                 sampleReport(), StandardProtocolTemplate(), defaultDialogs()));
         }},
    };
}
