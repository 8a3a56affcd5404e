/*
 * Sends a ProtocolReport to one of four targets: a system printer, a PDF file, a preview dialog or
 * an image. Each function only prepares the paint device and its resolution, then hands it to the
 * report, which does the drawing. The preview alone works later, on request, so it keeps its own
 * printer and a reference to the report.
 */
#include "common/forms/print/ReportOutput.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace velorin {

bool PrintOnPrinter(ProtocolReport& report, const QString& printerName, const QString& jobName) {
    if (QPrinterInfo::printerInfo(printerName).isNull()) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // QPrinter can switch to PDF output by itself, for instance on an empty name, so the format is
    // tested as well as validity.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        return false;
    }
    printer.setDocName(jobName);
    return report.printTo(printer) && printer.printerState() != QPrinter::Error;
}

bool PrintToPdf(ProtocolReport& report, const QString& fileName, const QString& title) {
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("Velorin"));
    writer.setTitle(title);
    writer.setResolution(600);
    return report.printTo(writer);
}

namespace {

// The preview keeps its own printer for the window's life.
class PreviewDialog : public QPrintPreviewDialog {
  public:
    // The base class receives the raw pointer before the member takes ownership. In the body the
    // parameter is already empty, so printer_ has to be used.
    PreviewDialog(ProtocolReport& report, std::unique_ptr<QPrinter> printer, QWidget* parent)
        : QPrintPreviewDialog(printer.get(), parent), printer_(std::move(printer)) {
        setObjectName(QStringLiteral("frmNahled"));
        setWindowTitle(QStringLiteral("Náhled"));
        printer_->setPageLayout(report.pageLayout());
        connect(this, &QPrintPreviewDialog::paintRequested, this,
                [&report](QPrinter* target) { report.printTo(*target, false); });
    }

  private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace

QDialog* CreatePreviewDialog(ProtocolReport& report, const QString& printerName, bool pdf,
                             QWidget* parent) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pdf) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer->setPrinterName(printerName);
    }
    return new PreviewDialog(report, std::move(printer), parent);
}

QImage RenderPagePicture(ProtocolReport& report, int page, int dotsPerInch) {
    const QPageLayout layout = report.pageLayout();
    const QRect full = layout.fullRectPixels(dotsPerInch);
    const QRect paint = layout.paintRectPixels(dotsPerInch);
    QImage image(full.size(), QImage::Format_RGB32);
    // Dots per inch become dots per metre, rounded to the nearest: 96 / 0.0254 + 0.5 is 3780.03,
    // giving 3780.
    const int dotsPerMeter = static_cast<int>(dotsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    report.paginate(image, QRectF(paint));
    report.paintPage(painter, page);
    painter.setPen(QColor(160, 160, 160));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by one to keep the grey frame inside the image.
    painter.drawRect(full.adjusted(0, 0, -1, -1));
    return image;
}

}  // namespace velorin
