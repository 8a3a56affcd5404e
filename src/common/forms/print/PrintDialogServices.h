// What the print dialog needs from outside: the boxes and dialogs, the
// system's printer list and an open-file dialog. Programs take the defaults;
// tests pass their own so nothing waits for a person or a real printer.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "common/forms/OpenFileDialog.h"

class QWidget;

namespace velorin {

class Dialogs;

// The entry that every printer list ends with: printing into a PDF file.
QString PdfPrinterEntry();

// The printers the system offers (CUPS through Qt), default printer first.
QStringList SystemPrinterNames();

struct PrintDialogServices {
    Dialogs* dialogs = nullptr;  // nullptr: the process-wide dialogs
    std::function<QStringList()> printers = SystemPrinterNames;
    // The chosen file, or "" when cancelled. Empty: QFileDialog.
    std::function<QString(QWidget* parent, const OpenFileRequest&)> chooseOpenFile;

    Dialogs& dialogsOrDefault() const;
    QString openFile(QWidget* parent, const OpenFileRequest& request) const;
};

}  // namespace velorin
