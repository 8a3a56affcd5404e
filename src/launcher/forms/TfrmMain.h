// The launchers' main window. The shop launcher ("Prodejna") shows a menu of
// four links; the central launcher ("Skladová centrála") and a parametric run
// show only the picture, the wait text and the agenda and year. In parametric
// mode a one-second timer starts the bridge.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "launcher/LauncherContext.h"

class QFrame;
class QLabel;
class QTimer;

namespace velorin {
class LinkLabel;
}

namespace velorin::launcher {

class TfrmMain : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmMain(LauncherKind kind, QWidget* parent = nullptr);

    // Parametric mode hides the menu; the wait text shows while the timer runs.
    void setParametric(bool on);
    void ShowNames(const std::string& agendaName, const std::string& yearName);
    // Shows the wait text and starts the one-second timer.
    void StartTimer();

    // What the menu does; the program connects them.
    std::function<void()> startBridge;
    std::function<void()> changeAgenda;
    std::function<void()> openHelp;

    QLabel* imgLogo;
    QLabel* lblNadpis;
    QLabel* imgSpustit;
    QLabel* imgZmenitAgendu;
    QLabel* imgNapoveda;
    QLabel* imgUkoncit;
    LinkLabel* lblSpustit;
    LinkLabel* lblZmenitAgendu;
    LinkLabel* lblNapoveda;
    LinkLabel* lblUkoncit;
    QFrame* panCekejte;
    QLabel* lblCekejte;
    QFrame* panAgenda;
    QLabel* lblAgendaName;
    QLabel* lblYearName;
    QTimer* timStart;

  public slots:
    void lblSpustitClick();
    void lblZmenitAgenduClick();
    void lblNapovedaClick();
    void lblUkoncitClick();
    void timStartTimer();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* menu_;
};

}  // namespace velorin::launcher
