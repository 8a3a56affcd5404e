// Puts a report on paper, into a PDF file or into the preview window, and
// draws a page as a picture for the designer. The forms call these; the
// layout itself is ProtocolReport's.
#pragma once

#include <QImage>
#include <QString>

#include "common/print/ProtocolReport.h"

class QDialog;
class QWidget;

namespace velorin {

// Prints on the named system printer. False when the printer is not there or
// the job fails.
bool PrintOnPrinter(ProtocolReport& report, const QString& printerName, const QString& jobName);

// Writes the report as a PDF file. False when the file cannot be written.
bool PrintToPdf(ProtocolReport& report, const QString& fileName, const QString& title);

// The preview window for the report on the named printer (the PDF entry
// previews on PDF paper). The report must outlive the dialog.
QDialog* CreatePreviewDialog(ProtocolReport& report, const QString& printerName, bool pdf,
                             QWidget* parent);

// One page as a white picture at `dotsPerInch`, margins included.
QImage RenderPagePicture(ProtocolReport& report, int page, int dotsPerInch);

}  // namespace velorin
