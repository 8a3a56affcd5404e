/*
 * Fills a local Report from the setup, runs TfrmTisk over it and stores the choices whose boxes
 * are ticked when the dialog closes. The dialog is built on the same Report that is completed
 * afterwards, so the data source and description must be set before runModal starts.
 */
#include "common/forms/print/PrintJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "common/forms/Dialogs.h"
#include "common/forms/print/TfrmTisk.h"
#include "common/ini/IniFile.h"
#include "common/print/PrintChoices.h"

namespace velorin {

int RunPrintJob(int job, const PrintSetup& setup, MemTable& data,
                const std::string& detailDescription, const PrintDialogServices& services,
                QWidget* parent) {
    Report sestava;
    sestava.settingsFile = setup.settingsFile;
    sestava.reportFolder = setup.templatesFolder;
    sestava.standardTemplateName = StandardTemplateName(job);
    sestava.values = setup.values;

    TfrmTisk dialog(job, sestava, services, parent);
    const PrintChoices choices = ReadPrintChoices(setup.settingsFile, setup.agendaCode, job);
    // The printer is stored as a position in the list, which may have shrunk since. With three
    // entries, 3 or -1 is refused and the combo box keeps its first entry.
    if (choices.printerIndex >= 0 && choices.printerIndex < dialog.cbxTiskarna->count()) {
        dialog.cbxTiskarna->setCurrentIndex(choices.printerIndex);
    }
    dialog.edtFormular->setText(QString::fromStdString(choices.templateName));
    if (dialog.edtFormular->text().isEmpty()) {
        dialog.edtFormular->setText(QString::fromStdString(StandardTemplateName(job)));
    }
    sestava.dataSource = &data;
    sestava.detailDescription = detailDescription;

    Dialogs& dialogs = services.dialogsOrDefault();
    const int result = dialogs.runModal(dialog);

    const bool storePrinter = dialog.chckVychoziTiskarna->isChecked();
    const bool storeTemplate = dialog.chckVychoziFormular->isChecked();
    // The ticks count whatever the dialog's result was. An unticked choice goes out as nullopt,
    // and a failed write is only reported: the caller still gets the dialog's result.
    if (storePrinter || storeTemplate) {
        try {
            WritePrintChoices(
                setup.settingsFile, setup.agendaCode, job,
                storePrinter ? std::optional<int>(dialog.cbxTiskarna->currentIndex())
                             : std::nullopt,
                storeTemplate
                    ? std::optional<std::string>(dialog.edtFormular->text().trimmed().toStdString())
                    : std::nullopt);
        } catch (const IniWriteError& e) {
            dialogs.showMessage(parent, QString::fromStdString(e.what()), MessageBoxType::Error);
        }
    }
    return result;
}

}  // namespace velorin
