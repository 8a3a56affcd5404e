// The template designer: edits a template's page, margins, fonts, header and
// footer with a live picture of the first page, saves it in place (not the
// templates shipped with the program) or under a new name through the
// program's answer to "save as".
#pragma once

#include <QDialog>
#include <functional>

#include "common/print/Report.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velorin {

class Dialogs;

class TfrmEditorSestav : public QDialog {
    Q_OBJECT
  public:
    TfrmEditorSestav(Report& sestava, ReportTemplate report, Dialogs& dialogs,
                     QWidget* parent = nullptr);

    // Asked when the user saves under a new name; true when it was saved.
    std::function<bool(const ReportTemplate&)> saveAs;

    // The template as the controls show it now.
    ReportTemplate currentTemplate() const;
    // The picture of the first page in the preview.
    QImage previewPicture() const;

    struct FontControls {
        QFontComboBox* family;
        QDoubleSpinBox* size;
        QCheckBox* bold;
    };

    QComboBox* cbxVelikost;
    QCheckBox* chckNaSirku;
    QDoubleSpinBox* edtOkrajVlevo;
    QDoubleSpinBox* edtOkrajNahore;
    QDoubleSpinBox* edtOkrajVpravo;
    QDoubleSpinBox* edtOkrajDole;
    QLineEdit* edtHlavickaVlevo;
    QLineEdit* edtNadpis;
    QLineEdit* edtHlavickaVpravo;
    QLineEdit* edtPaticka;
    FontControls fntHlavicka;
    FontControls fntNadpis;
    FontControls fntText;
    FontControls fntPaticka;
    QLabel* imgNahled;
    QPushButton* btnUlozit;
    QPushButton* btnUlozitJako;
    QPushButton* btnZavrit;

  public slots:
    void btnUlozitClick();
    void btnUlozitJakoClick();
    void UpdatePreview();

  private:
    FontControls makeFontControls(const ReportFont& font);
    void updateCaption();

    Report& sestava_;
    Dialogs& dialogs_;
    ReportTemplate base_;
    QImage picture_;
};

}  // namespace velorin
