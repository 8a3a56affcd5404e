/*
 * Supplies the sample pictures of the windows shared by the programs, and the helper that names
 * the pages of a bridge wizard. commonScreens pairs each picture's name with a function that
 * builds and fills the window, so nothing is constructed until that function is called. Windows
 * that come in several variants go through protocol and working, which take the variant as
 * parameters.
 */
#include "CommonScreens.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "common/forms/TfrmDotazDlg.h"
#include "common/forms/TfrmFreeText.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "common/forms/TfrmTextZprava.h"
#include "common/forms/TfrmWorking.h"

using namespace velorin;

namespace {

// The same text serves all three kinds of protocol, so their pictures differ just by kind and
// countdown.
const QString kSampleLog = QStringLiteral(
    "Agenda: Velkoobchod Novák s.r.o. (001) Rok: 2024 (001)\n"
    "Datum a čas: 12.03.2024 14:05:11 hod\n"
    "EXPORT zásob ze skladové centrály na prodejnu\n"
    "Nastala chyba při otevírání databáze /data/AGENDA.001/ROK.001/SKLADY.DAT");

std::unique_ptr<QWidget> protocol(LogKind kind, bool counting) {
    auto frm = std::make_unique<TfrmParamErrorZprava>();
    frm->setProtocol(kSampleLog, kind);
    frm->setCountdownStart(TfrmParamErrorZprava::kCountdownSeconds);
    frm->show();
    // One tick is made by hand, so the picture can show a countdown under way without waiting for
    // the timer. The timer is then stopped in either case, so the window stays as it is until it
    // is saved.
    if (counting) {
        frm->timAutoCloseTimer();
    }
    frm->timAutoClose->stop();
    return frm;
}

std::unique_ptr<QWidget> working(TfrmWorking::Style style, bool interrupt) {
    auto frm = std::make_unique<TfrmWorking>(style);
    frm->ShowWorking(true, "Načtení přenosového souboru\rčekejte prosím...", interrupt);
    return frm;
}

}  // namespace

std::vector<Screen> commonScreens() {
    return {
        {"protokol-chyba", [] { return protocol(LogKind::Error, false); }},
        {"protokol-informace", [] { return protocol(LogKind::Information, true); }},
        {"protokol-ok", [] { return protocol(LogKind::Success, true); }},
        {"pracuji", [] { return working(TfrmWorking::Style::Program, false); }},
        {"pracuji-prerusit", [] { return working(TfrmWorking::Style::Program, true); }},
        {"pracuji-instalator", [] { return working(TfrmWorking::Style::Installer, false); }},
        {"informace-centrala",
         [] {
             auto frm = std::make_unique<TfrmFreeText>(TfrmFreeText::Variant::Central);
             frm->AddLine("Přenosový soubor obsahuje doklady, které již byly importovány:");
             frm->AddLine("");
             frm->AddLine("Prodejka č. 240001 ze dne 12.03.2024 - částka 1 250,00 Kč");
             frm->AddLine("Prodejka č. 240002 ze dne 12.03.2024 - částka 389,50 Kč");
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
        {"informace-prodejna",
         [] {
             auto frm = std::make_unique<TfrmFreeText>(TfrmFreeText::Variant::Shop);
             // A well-known Czech sentence full of accented letters, which shows at once whether
             // the font and the encoding handle them.
             frm->AddLine("Žluťoučký kůň úpěl ďábelské ódy.");
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
        {"dotaz",
         [] {
             auto frm = std::make_unique<TfrmDotazDlg>();
             frm->lblMsg->setText(QStringLiteral(
                 "Opravdu chcete odstranit prodejnu \"Prodejna Brno - Královo Pole\"?\n"
                 "Tuto operaci nelze vrátit zpět."));
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
        {"text-zpravy",
         [] {
             auto frm = std::make_unique<TfrmTextZprava>();
             frm->memTextZprava->setPlainText(
                 QStringLiteral("Prosíme o doplnění zboží do pátku.\nDěkujeme, prodejna Brno"));
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
    };
}

// Joins prefix and page name, so "centrala" with index 2 gives "centrala-2-export". The position
// in `pages` is also the index passed to `page`, so the names must keep the order of the wizard's
// pages.
std::vector<Screen> wizardScreens(const std::string& prefix,
                                  const std::function<std::unique_ptr<QWidget>(int index)>& page) {
    const char* pages[] = {"0-vitejte", "1-vyber-operace", "2-export", "3-import", "4-vysledek"};
    std::vector<Screen> screens;
    for (int i = 0; i < 5; ++i) {
        // `page` is captured by copy because the caller's function object may be a temporary that
        // is gone before the screen is built; a captured reference would then dangle.
        screens.push_back(
            {QString::fromStdString(prefix + "-" + pages[i]), [page, i] { return page(i); }});
    }
    return screens;
}
