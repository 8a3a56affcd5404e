/*
 * Builds the launchers' windows for pictures: the shop menu, the waiting central launcher, the
 * password dialog and the agenda dialog. The first three are filled through their own methods and
 * fields. The agenda dialog reads folders, so agendaDialog first creates a real installation in a
 * temporary folder.
 */
#include "LauncherScreens.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "launcher/forms/TfrmGetAgenda.h"
#include "launcher/forms/TfrmHeslo.h"
#include "launcher/forms/TfrmMain.h"
#include "money/installation/Installation.h"

using namespace velorin;
using namespace velorin::launcher;

namespace {

// The agenda dialog lists what is on disk: a small installation with a
// central, a shop with two years and a new empty agenda.
std::unique_ptr<QWidget> agendaDialog() {
    // The folder and everything in it are deleted when this function returns. The dialog must
    // therefore have read all it shows by the end of Load; the paths handed to it do not exist
    // afterwards.
    QTemporaryDir dir;
    const std::filesystem::path program = dir.path().toStdString() + "/Money";
    money::InitOptions init;
    init.programDir = program;
    const std::filesystem::path dataRoot = money::initInstallation(init);
    // Creates one agenda and returns its folder. program is captured by reference, which is fine
    // as the lambda is used only inside this function.
    const auto agenda = [&](const char* code, const char* name, std::vector<std::string> years) {
        money::AgendaOptions options;
        options.programDir = program;
        options.code = code;
        options.name = name;
        options.years = std::move(years);
        return money::createAgenda(options);
    };
    agenda("CEN", "Skladová centrála Praha", {"2026"});
    // Only this folder is kept, because the dialog is to open with the shop and its year 2026 as
    // the current choice.
    const auto shop = agenda("PRO", "Prodejna Brno", {"2025", "2026"});
    agenda("NOVA", "Nová prodejna Ostrava", {"2026"});
    auto frm = std::make_unique<TfrmGetAgenda>();
    // The paths are passed with a closing slash, which path::string does not add by itself.
    frm->Load(dataRoot.string() + "/", shop.string() + "/", (shop / "ROK.2026").string() + "/");
    return frm;
}

}  // namespace

std::vector<Screen> launcherScreens() {
    return {
        {QStringLiteral("launcher-shop-menu"),
         [] {
             auto frm = std::make_unique<TfrmMain>(LauncherKind::Shop);
             frm->ShowNames("Prodejna Brno", "2026");
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
        {QStringLiteral("launcher-central-waiting"),
         [] {
             auto frm = std::make_unique<TfrmMain>(LauncherKind::Central);
             frm->setParametric(true);
             frm->ShowNames("Skladová centrála Praha", "2026");
             frm->StartTimer();
             // Stopped right after the start, so the window keeps its waiting look and the timer
             // cannot fire while the picture is taken.
             frm->timStart->stop();
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
        {QStringLiteral("launcher-password"),
         [] {
             auto frm = std::make_unique<TfrmHeslo>();
             frm->edtHeslo->setText(QStringLiteral("heslo"));
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
        {QStringLiteral("launcher-agenda"), agendaDialog},
    };
}
