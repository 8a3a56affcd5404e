// The last page of both wizards (`tsFinal`): status line and progress bar of
// the run, the hint line, and the result panel with its title and three texts.
// The central's panel also has the protocol memo of an import with errors,
// "Tisk protokolu" and "Detaily".
#pragma once

#include <QWidget>

#include "common/ui/Outcome.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velorin {

struct ResultTexts;

class FinalPage : public QWidget {
    Q_OBJECT
  public:
    explicit FinalPage(bool withImportDetails, QWidget* parent = nullptr);

    // Hides the result panel and clears its title and texts.
    void hideResult();
    // Shows the panel for a run's result with the texts it is given: success
    // in green, failure or errors found in maroon.
    // `showDetails` shows "Detaily" (the central's import).
    void showResult(Outcome result, const ResultTexts& texts, bool errorsFound, bool showDetails);
    // Status text and progress; a maximum of 0 leaves the bar as it is.
    void showProgress(const QString& status, int position, int maximum);
    void hideProgress();

    QLabel* lblPBStatus = nullptr;
    QProgressBar* pbMain = nullptr;
    QLabel* lblFinalInfoText = nullptr;
    QFrame* panVysledek = nullptr;
    QLabel* lblVysledekNadpis = nullptr;
    QLabel* lblVysledekText1 = nullptr;
    QLabel* lblVysledekText2 = nullptr;
    QLabel* lblVysledekText3 = nullptr;
    // Only with import details (null otherwise).
    QPlainTextEdit* memVyslProtokol = nullptr;
    QPushButton* btnVyslProtTisk = nullptr;
    QPushButton* btnVyslReport = nullptr;
};

}  // namespace velorin
