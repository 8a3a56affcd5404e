// The protocol window: the whole log of a run with its status (error,
// information, success), closing itself after a countdown unless it shows an
// error (or error windows are allowed to close themselves).
#pragma once

#include <QDialog>

#include "common/ui/UserInterface.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace velorin {

class Dialogs;

class TfrmParamErrorZprava : public QDialog {
    Q_OBJECT
  public:
    // Seconds before the window closes itself.
    static constexpr int kCountdownSeconds = 20;

    // `dialogs` answers the window's own box; nullptr means the real one.
    explicit TfrmParamErrorZprava(QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    // Fills the text area with the whole log and sets the status.
    void setProtocol(const QString& logText, LogKind kind);
    // Picture, status text and colour; the error kind sets the error mark.
    void setStatus(LogKind kind);
    // "/ERRORCLOSE" or a launcher in parametric mode: error windows count down too.
    void setCloseErrorWindows(bool on) { closeErrorWindows_ = on; }
    // The status text of a success ("Status: OK"; the launchers show "OK").
    void setSuccessText(const QString& text) { successText_ = text; }
    // The log file that "Uložit protokol" opens.
    void setLogFile(const QString& path) { logFile_ = path; }
    // Where the countdown starts when the window is shown (default: see
    // countdownStartFromEnvironment).
    void setCountdownStart(int seconds) { countdownStart_ = seconds; }

    bool errorMark() const { return errorMark_; }
    int countdown() const { return countdown_; }

    // 20, or VELORIN_AUTOCLOSE_SECONDS when it holds a whole number >= 0
    // (automated runs; 0 closes the window at the first turn of the event loop).
    static int countdownStartFromEnvironment();

    QPlainTextEdit* memProtokol;
    QFrame* panStatus;
    QLabel* lblStatus;
    QLabel* imgChyba;
    QLabel* imgInfo;
    QLabel* imgOK;
    QPushButton* btnZavrit;
    QPushButton* btnNezavirat;
    QPushButton* btnUlozit;
    QTimer* timAutoClose;

  public slots:
    void timAutoCloseTimer();
    void btnZavritClick();
    void btnNezaviratClick();
    void btnUlozitClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void FormShow();

    Dialogs& dialogs_;
    QString logFile_;
    QString successText_ = QStringLiteral("Status: OK");
    bool errorMark_ = false;
    bool closeErrorWindows_ = false;
    int countdownStart_;
    int countdown_ = 0;
};

}  // namespace velorin
