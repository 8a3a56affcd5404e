// Page 0 of both wizards (`tsVitejte`): the module's name, an optional
// introduction, version, agenda and year, the help and support links and the
// line that tells how to go on.
#pragma once

#include <QWidget>

class QLabel;

namespace velorin {

class WelcomePage : public QWidget {
    Q_OBJECT
  public:
    // `module` is the bracketed name ("[Prodejna]"); an empty `introduction`
    // and `withHelp` false leave those rows out.
    WelcomePage(const QString& module, const QString& introduction, bool withHelp,
                QWidget* parent = nullptr);

    // Version, agenda and year as start-up found them.
    void showContext(const QString& version, const QString& agenda, const QString& year);
    // Automatic mode: "[prosím čekejte]" in bold instead of the hint.
    void showAutomaticWait();

    QLabel* lblVerze = nullptr;
    QLabel* lblAgendaName = nullptr;
    QLabel* lblYearName = nullptr;
    QLabel* lblInfo1 = nullptr;
    QLabel* lblNapoveda = nullptr;  // null without help

  signals:
    void helpClicked();
    void supportClicked(const QString& address);
};

}  // namespace velorin
