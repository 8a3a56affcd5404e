// The wizard frame both bridges' main windows are built on: the five pages
// (welcome, choice, export options, import preview, run and result), the
// button bar ("Přerušit", "< Zpět", "Další >", "Zavřít"), "Další >" with its
// guard of the button states and the table of transitions, Back, the run step
// with its result panel, the FTP mark of the import file field, the automatic
// driver on `Timer1`, and closing with the bridge's settings. Each bridge
// supplies its pages, the steps of its dispatcher and its settings.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "bridge/BridgeContext.h"
#include "bridge/BridgeResult.h"
#include "common/ui/Reporter.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace velorin {

class Dialogs;
class FinalPage;
class WelcomePage;

class BridgeWizard : public QWidget {
    Q_OBJECT

  public:
    enum Page { tsVitejte = 0, tsVyberOperace = 1, tsExport = 2, tsImport = 3, tsFinal = 4 };

    BridgeWizard(BridgeContext& context, Reporter& reporter, QWidget* parent = nullptr);

    void ShowPage(int index);
    // Called once start-up has succeeded: shows the context and the welcome page.
    virtual void ShowContext() = 0;
    // The welcome page; in automatic mode "Další >" waits for the driver.
    void ShowWelcome();
    int currentPage() const;
    // Status text and progress bar of the run page (`lblPBStatus`, `pbMain`);
    // a maximum of 0 leaves the bar as it is.
    void ShowProgress(const std::string& status, int position, int maximum);

    QStackedWidget* pgcMain = nullptr;
    QPushButton* btnZpet = nullptr;
    QPushButton* btnDalsi = nullptr;
    QPushButton* btnZavrit = nullptr;
    QPushButton* btnPrerusit = nullptr;
    QTimer* Timer1 = nullptr;

    // The choice page's two operations; each bridge points them at its
    // choice page's buttons.
    QRadioButton* rbImport = nullptr;
    QRadioButton* rbExport = nullptr;

    // The welcome and final pages' controls, named as the system refers to them.
    QLabel* lblVerze = nullptr;
    QLabel* lblAgendaName = nullptr;
    QLabel* lblYearName = nullptr;
    QLabel* lblInfo1 = nullptr;
    QLabel* lblNapoveda = nullptr;
    QLabel* lblPBStatus = nullptr;
    QProgressBar* pbMain = nullptr;
    QLabel* lblFinalInfoText = nullptr;
    QFrame* panVysledek = nullptr;
    QLabel* lblVysledekNadpis = nullptr;
    QLabel* lblVysledekText1 = nullptr;
    QLabel* lblVysledekText2 = nullptr;
    QLabel* lblVysledekText3 = nullptr;
    QPlainTextEdit* memVyslProtokol = nullptr;
    QPushButton* btnVyslProtTisk = nullptr;
    QPushButton* btnVyslReport = nullptr;

    // Opens a topic of the bridge's help ("pgMain.htm").
    std::function<void(const std::string& topic)> openHelpTopic;
    // Help topics open from the bridge's help folder through `dialogs`.
    void UseHelp(Dialogs& dialogs);
    // Opens the user's mail program with a message to the technical support
    // (the welcome page's address link).
    std::function<void(const std::string& address)> openSupportMail;
    // The support link opens a "mailto:" address with the desktop's mail program.
    void UseDesktopMail();
    // Lets the user pick the import file; returns "" when cancelled.
    std::function<std::string(const std::string& startFolder)> chooseImportFile;

  public slots:
    void btnDalsiClick();
    void btnZpetClick();
    void btnZavritClick();
    void btnPrerusitClick();
    void Timer1Timer();
    // The welcome page's help link: stops the automatic driver, opens "pgMain.htm".
    void lblNapovedaClick();

  protected:
    // Builds the stack: the welcome page, the choice, export and import pages,
    // the final page. Called once by the bridge's constructor; `importFile`
    // is the choice page's import file field (`edtImpSoubor`).
    void installPages(WelcomePage* welcome, QWidget* choice, QWidget* exportOptions,
                      QWidget* importPreview, FinalPage* final, QLineEdit* importFile);
    WelcomePage* welcomePage() const { return welcome_; }

    // The steps of the dispatcher, by the page that is showing; false keeps
    // the page and the earlier button states.
    virtual bool DispatchWelcome() = 0;
    virtual bool DispatchOptions() = 0;  // export options or import preview
    virtual bool DispatchFinal() = 0;
    // The choice page's two branches: import or export chosen.
    virtual bool DispatchChoiceImport() = 0;
    virtual bool DispatchChoiceExport() = 0;
    // Whether the choice page has import chosen ("Další >" on it: anything
    // else counts as export).
    bool importChosen() const;
    // Whether the choice page has export chosen (Back from the final page).
    bool exportChosen() const;
    // The log's line for the operation chosen ("IMPORT ..." or "EXPORT ...").
    virtual std::string OperationLogLine(bool import) const = 0;
    // Writes the bridge's settings when a person closes the window.
    virtual void SaveSettings() {}
    // The automatic run once `Timer1` has fired: "Další >" once, then up to
    // three more times while no error was reported. "Zavřít" follows it.
    virtual void RunAutomatic();

    // The FTP mark: the import file field holds `localFile` fetched as
    // `remoteName`; the text it held before comes back when the choice page
    // refuses to go on or the wizard goes back to it.
    void SetFtpMark(const std::string& remoteName, const std::string& localFile);
    // "...": the file picked from `startFolder` into the import file field
    // (cancelled: the field stays).
    void BrowseImportFile(const std::string& startFolder);
    void RestoreFtpImportFile();
    bool importFileFromFtp_ = false;
    std::string remoteImportName_;

    // The run on the final page: buttons off and "Přerušit" on, the abort flag
    // cleared, `perform`, the result panel and its log lines, `afterRun`
    // (close the tables, refresh what the run changed), and the buttons back;
    // after a failure "Další >" and "< Zpět" let the run be repeated.
    struct RunStep {
        std::function<Outcome()> perform;
        std::function<ResultTexts()> texts;
        std::function<void()> afterRun;
        // The errors-found mark, read once `perform` has ended (none: unset).
        std::function<bool()> errorsFound;
        bool showDetails = false;
    };
    bool DispatchRun(const RunStep& step);
    // Hides the result panel and clears its title and texts.
    void HideResultPanel();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter presses the default button ("Další >", on the last page "OK") and
    // Escape "Zavřít" when the focused control has no use of its own for them.
    void keyPressEvent(QKeyEvent* event) override;

    BridgeContext& bridgeContext_;
    Reporter& reporter_;

  private:
    bool Dispatch();
    // "Další >" on the choice page: the chosen operation's line in the log
    // ("Automatický " before it in an automatic run), then its branch.
    bool DispatchChoice();
    int PreviousPage(int page) const;
    QWidget* buildButtonBar();
    void logResult(Outcome result);
    // The error entries the run wrote after the first `entriesBefore`, the
    // first three of them, for a failed run's result texts.
    ResultTexts FailureTexts(std::size_t entriesBefore) const;
    void bringToFront();

    WelcomePage* welcome_ = nullptr;
    FinalPage* final_ = nullptr;
    QLineEdit* importFile_ = nullptr;
    std::string importFileBeforeFtp_;
    bool timerStarted_ = false;
    bool closing_ = false;
};

}  // namespace velorin
