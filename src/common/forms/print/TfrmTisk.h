// The print dialog "Tisk": printer, template ("Formulář"), the two "default"
// boxes, print, preview, and the template tools behind "Nastavení" (choose,
// standard, edit in the designer). It works on a Report and never draws
// pages itself.
#pragma once

#include <QDialog>
#include <string>

#include "common/forms/print/PrintDialogServices.h"
#include "common/print/Report.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velorin {

class TfrmTisk : public QDialog {
    Q_OBJECT
  public:
    TfrmTisk(int job, Report& sestava, PrintDialogServices services = {},
             QWidget* parent = nullptr);

    int job() const { return job_; }
    Report& sestava() { return sestava_; }
    bool pdfSelected() const;

    QComboBox* cbxTiskarna;
    QLineEdit* edtFormular;
    QCheckBox* chckVychoziTiskarna;
    QCheckBox* chckVychoziFormular;
    QPushButton* btnEditovat;
    QPushButton* btnStandardni;
    QPushButton* btnVyber;
    QPushButton* btnNapoveda;
    QPushButton* btnTisk;
    QPushButton* btnNahled;
    QPushButton* btnZpet;
    QPushButton* btnNastaveni;

  public slots:
    void btnTiskClick();
    void btnNahledClick();
    void btnZpetClick();
    void btnNastaveniClick();
    void btnVyberClick();
    void btnStandardniClick();
    void btnNapovedaClick();
    void btnEditovatClick();

  public:
    // The designer asks this when the user saves a template under a new
    // name; true when it was saved.
    bool SaveTemplateAs(const ReportTemplate& report);

  private:
    bool TemplateCheck();
    // The chosen template, telling the user when it had to be replaced.
    ReportTemplate LoadTemplateForUse();
    void warn(const std::string& text);

    int job_;
    Report& sestava_;
    PrintDialogServices services_;
};

}  // namespace velorin
