// Lays a protocol text out on pages after a report template and paints the
// pages: header (agenda, title, date), the text broken into lines, footer
// with page numbers. Works on any paint device: a printer, a PDF file, the
// preview, or an image for the designer's live preview.
#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/print/ReportTemplate.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace velorin {

struct ReportValues {
    QString agendaName;  // {AGENDA}
    QString date;        // {DATUM}
};

class ProtocolReport {
  public:
    ProtocolReport(ReportTemplate report, QString text, ReportValues values);

    const ReportTemplate& reportTemplate() const { return template_; }

    // Paper, orientation and margins of the template.
    QPageLayout pageLayout() const;

    // Breaks the text into lines and pages for `device` (its resolution sets
    // the measures) inside `area`, the printable rectangle in device pixels.
    // Returns the number of pages (at least 1).
    int paginate(QPaintDevice& device, const QRectF& area);
    int pageCount() const { return static_cast<int>(pages_.size()); }

    // Paints one page (0-based) of the last paginate() into `area`.
    void paintPage(QPainter& painter, int page) const;

    // Sets the device's page layout (unless the user chose one for this print,
    // as in the preview's page setup), paginates and paints every page. False
    // when the device cannot be painted on (a printer that fails).
    bool printTo(QPagedPaintDevice& device, bool applyTemplateLayout = true);

  private:
    QString substitute(const std::string& text, int page) const;

    ReportTemplate template_;
    QString text_;
    ReportValues values_;
    QRectF area_;
    QPaintDevice* device_ = nullptr;
    std::vector<QStringList> pages_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    double lineSpacing_ = 0;
};

}  // namespace velorin
