/*
 * Supplies the print dialog's defaults: the system's printers with the default one moved to the
 * front, the process-wide dialogs, and a file chooser that a caller's own function replaces.
 */
#include "common/forms/print/PrintDialogServices.h"

#include <QPrinterInfo>

#include "common/forms/Dialogs.h"

namespace velorin {

QString PdfPrinterEntry() {
    return QStringLiteral("Soubor PDF");
}

QStringList SystemPrinterNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // removeOne is false when the default printer is missing from the list, so no entry is added.
    if (!preferred.isEmpty() && names.removeOne(preferred)) {
        names.prepend(preferred);
    }
    return names;
}

Dialogs& PrintDialogServices::dialogsOrDefault() const {
    return dialogs != nullptr ? *dialogs : defaultDialogs();
}

QString PrintDialogServices::openFile(QWidget* parent, const OpenFileRequest& request) const {
    if (chooseOpenFile) {
        return chooseOpenFile(parent, request);
    }
    return QString::fromStdString(ChooseFileToOpen(parent, request));
}

}  // namespace velorin
