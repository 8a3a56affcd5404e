#include "bridge/forms/BridgeWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "bridge/forms/FinalPage.h"
#include "bridge/forms/WelcomePage.h"
#include "common/forms/HelpPages.h"

namespace velorin {

BridgeWizard::BridgeWizard(BridgeContext& context, Reporter& reporter, QWidget* parent)
    : QWidget(parent), bridgeContext_(context), reporter_(reporter) {
    setWindowTitle("Velorin");
    setObjectName("frmMain");

    pgcMain = new QStackedWidget;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(buildButtonBar());

    Timer1 = new QTimer(this);
    // Only prepared here; showEvent starts the two seconds when the window first appears.
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &BridgeWizard::Timer1Timer);
    resize(640, 470);
}

QWidget* BridgeWizard::buildButtonBar() {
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
    connect(btnZpet, &QPushButton::clicked, this, &BridgeWizard::btnZpetClick);
    connect(btnDalsi, &QPushButton::clicked, this, &BridgeWizard::btnDalsiClick);
    connect(btnZavrit, &QPushButton::clicked, this, &BridgeWizard::btnZavritClick);
    connect(btnPrerusit, &QPushButton::clicked, this, &BridgeWizard::btnPrerusitClick);
    return bar;
}

void BridgeWizard::installPages(WelcomePage* welcome, QWidget* choice, QWidget* exportOptions,
                                QWidget* importPreview, FinalPage* final, QLineEdit* importFile) {
    welcome_ = welcome;
    final_ = final;
    importFile_ = importFile;
    for (QWidget* page : {static_cast<QWidget*>(welcome), choice, exportOptions, importPreview,
                          static_cast<QWidget*>(final)}) {
        pgcMain->addWidget(page);
    }

    lblVerze = welcome->lblVerze;
    lblAgendaName = welcome->lblAgendaName;
    lblYearName = welcome->lblYearName;
    lblInfo1 = welcome->lblInfo1;
    lblNapoveda = welcome->lblNapoveda;
    lblPBStatus = final->lblPBStatus;
    pbMain = final->pbMain;
    lblFinalInfoText = final->lblFinalInfoText;
    panVysledek = final->panVysledek;
    lblVysledekNadpis = final->lblVysledekNadpis;
    lblVysledekText1 = final->lblVysledekText1;
    lblVysledekText2 = final->lblVysledekText2;
    lblVysledekText3 = final->lblVysledekText3;
    memVyslProtokol = final->memVyslProtokol;
    btnVyslProtTisk = final->btnVyslProtTisk;
    btnVyslReport = final->btnVyslReport;
    if (lblNapoveda != nullptr) {
        connect(welcome, &WelcomePage::helpClicked, this, &BridgeWizard::lblNapovedaClick);
    }
    connect(welcome, &WelcomePage::supportClicked, this, [this](const QString& address) {
        if (openSupportMail) {
            openSupportMail(address.toStdString());
        }
    });
    // The button bar was built before the pages: placed anew it joins the
    // end of the focus chain, so Tab reaches it after them, as it stands
    // below them.
    QWidget* bar = btnDalsi->parentWidget();
    layout()->removeWidget(bar);
    bar->setParent(nullptr);
    layout()->addWidget(bar);
    ShowPage(0);
}

int BridgeWizard::currentPage() const {
    return pgcMain->currentIndex();
}

void BridgeWizard::ShowWelcome() {
    ShowPage(tsVitejte);
    if (bridgeContext_.automaticMode) {
        // Must come after ShowPage, which enables the button. The timer calls btnDalsiClick
        // directly, so the disabled button holds back only the user.
        btnDalsi->setEnabled(false);
        welcome_->showAutomaticWait();
    }
}

void BridgeWizard::ShowPage(int index) {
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
        final_->hideProgress();
        btnPrerusit->hide();
        btnDalsi->setText("OK");
    }
    // Each page starts on the default button: Enter goes on at once, Tab
    // leads into the page.
    btnDalsi->setFocus();
}

void BridgeWizard::ShowProgress(const std::string& status, int position, int maximum) {
    final_->showProgress(QString::fromStdString(status), position, maximum);
}

void BridgeWizard::btnDalsiClick() {
    // A press by hand within the first two seconds cancels the pending timer.
    Timer1->stop();
    // The states are saved before the lock because a refused step must not enable a button that
    // was off, such as btnZpet on the welcome page.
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

// The table of transitions behind "Další >".
bool BridgeWizard::Dispatch() {
    switch (currentPage()) {
        case tsVitejte:
            return DispatchWelcome();
        case tsVyberOperace:
            return DispatchChoice();
        case tsExport:
        case tsImport:
            return DispatchOptions();
        case tsFinal:
            return DispatchFinal();
        default:
            return false;
    }
}

bool BridgeWizard::importChosen() const {
    return rbImport->isChecked();
}

bool BridgeWizard::exportChosen() const {
    return rbExport->isChecked();
}

bool BridgeWizard::DispatchChoice() {
    const bool import = importChosen();
    const std::string line = OperationLogLine(import);
    reporter_.WriteLog(bridgeContext_.automaticMode ? "Automatický " + line : line, false,
                       LogKind::Information);
    return import ? DispatchChoiceImport() : DispatchChoiceExport();
}

// Export and import are alternatives behind the same choice page, so plain subtraction would lead
// from tsImport (3) to tsExport (2). From the final page the way back depends on the operation
// chosen.
int BridgeWizard::PreviousPage(int page) const {
    switch (page) {
        case tsExport:
        case tsImport:
            return tsVyberOperace;
        case tsFinal:
            return exportChosen() ? tsExport : tsImport;
        default:
            return page - 1;
    }
}

void BridgeWizard::btnZpetClick() {
    const int page = currentPage();
    if (page == tsExport || page == tsImport) {
        RestoreFtpImportFile();
    }
    ShowPage(PreviousPage(page));
}

void BridgeWizard::SetFtpMark(const std::string& remoteName, const std::string& localFile) {
    // Only the first mark saves the field. If it held "a" and two fetches set "b" and then "c",
    // restoring gives "a", not "b".
    if (!importFileFromFtp_) {
        importFileBeforeFtp_ = importFile_->text().toStdString();
    }
    importFileFromFtp_ = true;
    remoteImportName_ = remoteName;
    importFile_->setText(QString::fromStdString(localFile));
}

void BridgeWizard::RestoreFtpImportFile() {
    // Without a mark this does nothing, so a text typed by the user is kept and a second call has
    // no effect.
    if (importFileFromFtp_) {
        importFile_->setText(QString::fromStdString(importFileBeforeFtp_));
        importFileFromFtp_ = false;
    }
}

void BridgeWizard::btnZavritClick() {
    close();
}

void BridgeWizard::btnPrerusitClick() {
    reporter_.setAbortFlag(true);
}

void BridgeWizard::HideResultPanel() {
    final_->hideResult();
}

bool BridgeWizard::DispatchRun(const RunStep& step) {
    panVysledek->hide();
    btnDalsi->setEnabled(false);
    btnZpet->setEnabled(false);
    btnZavrit->setEnabled(false);
    btnPrerusit->show();
    reporter_.setAbortFlag(false);
    lblFinalInfoText->clear();

    const std::size_t entriesBefore = reporter_.errorEntries().size();
    const Outcome result = step.perform ? step.perform() : Outcome::Failed;
    lblFinalInfoText->clear();
    // A run the user interrupted says so on its page, as its log does (the
    // interruption and what was put back); other failures were told in their
    // own box or protocol.
    const bool interrupted = failed(result) && reporter_.abortFlag();
    ResultTexts texts;
    if (interrupted) {
        texts = FailureTexts(entriesBefore);
    } else if (succeeded(result) && step.texts) {
        texts = step.texts();
    }
    final_->showResult(result, texts, step.errorsFound && step.errorsFound(), step.showDetails);
    logResult(result);
    if (step.afterRun) {
        step.afterRun();
    }
    btnPrerusit->hide();
    final_->hideProgress();
    btnZavrit->setEnabled(true);
    if (failed(result)) {
        btnDalsi->setEnabled(true);
        btnZpet->setEnabled(true);
    }
    return true;
}

ResultTexts BridgeWizard::FailureTexts(std::size_t entriesBefore) const {
    const std::vector<std::string>& entries = reporter_.errorEntries();
    std::vector<std::string> reasons(
        entries.begin() + static_cast<std::ptrdiff_t>(std::min(entriesBefore, entries.size())),
        entries.end());
    ResultTexts texts;
    std::string* labels[] = {&texts.text1, &texts.text2, &texts.text3};
    for (std::size_t i = 0; i < reasons.size() && i < 3; ++i) {
        *labels[i] = reasons[i];
    }
    return texts;
}

void BridgeWizard::logResult(Outcome result) {
    const bool automatic = bridgeContext_.automaticMode;
    auto text = [](const QLabel* label) { return label->text().toStdString(); };
    reporter_.WriteLog("");
    if (failed(result)) {
        reporter_.WriteLog(text(lblVysledekNadpis), automatic, LogKind::Error);
        return;
    }
    reporter_.WriteLog(text(lblVysledekNadpis), false, LogKind::Success);
    reporter_.WriteLog(text(lblVysledekText1), false, LogKind::Success);
    reporter_.WriteLog(text(lblVysledekText2), false, LogKind::Success);
    reporter_.WriteLog(text(lblVysledekText3), automatic, LogKind::Success);
}

void BridgeWizard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, for instance after being hidden; the timer must start
    // only the first time.
    if (!timerStarted_) {
        timerStarted_ = true;
        Timer1->start();
    }
}

void BridgeWizard::bringToFront() {
    raise();
    activateWindow();
}

void BridgeWizard::Timer1Timer() {
    Timer1->stop();
    bringToFront();
    if (!bridgeContext_.automaticMode) {
        return;
    }
    RunAutomatic();
    btnZavritClick();
}

void BridgeWizard::RunAutomatic() {
    reporter_.setErrorFlag(false);
    btnDalsiClick();
    for (int press = 0; press < 3 && !reporter_.errorFlag(); ++press) {
        btnDalsiClick();
    }
}

void BridgeWizard::UseHelp(Dialogs& dialogs) {
    openHelpTopic = [this, &dialogs](const std::string& topic) {
        static_cast<void>(OpenHelpTopic(dialogs, this, bridgeContext_.helpFile, topic));
    };
}

void BridgeWizard::BrowseImportFile(const std::string& startFolder) {
    if (!chooseImportFile) {
        return;
    }
    const std::string chosen = chooseImportFile(startFolder);
    if (!chosen.empty()) {
        importFile_->setText(QString::fromStdString(chosen));
    }
}

void BridgeWizard::UseDesktopMail() {
    openSupportMail = [](const std::string& address) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString("mailto:" + address)));
    };
}

void BridgeWizard::lblNapovedaClick() {
    Timer1->stop();
    if (openHelpTopic) {
        openHelpTopic("pgMain.htm");
    }
}

void BridgeWizard::keyPressEvent(QKeyEvent* event) {
    // Only keys the focused control left unused arrive here: a line edit,
    // a check box or a list passes Enter on, a memo keeps it for its lines.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    if ((enter || escape) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (enter) {
            // A focused push button is pressed itself, as a person expects.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QPushButton* target = focused != nullptr && isAncestorOf(focused) ? focused : btnDalsi;
            if (target->isVisible() && target->isEnabled()) {
                target->click();
            }
        } else if (btnZavrit->isVisible() && btnZavrit->isEnabled()) {
            btnZavrit->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BridgeWizard::closeEvent(QCloseEvent* event) {
    // Guards against a repeated close event, which would save the settings twice. An automatic run
    // leaves the stored settings as they were.
    if (!closing_) {
        closing_ = true;
        if (!bridgeContext_.automaticMode) {
            SaveSettings();
        }
    }
    event->accept();
    QApplication::quit();
}

}  // namespace velorin
