/*
 * Turns a text and a report template into painted pages in two steps. paginate() measures the
 * template's fonts on the target device, breaks the text into lines and stores the pages together
 * with the device, the area and the header, footer and line heights. paintPage() draws from that
 * stored state, so it needs an earlier paginate() and a device that still exists. printTo() runs
 * both steps for a paged device, after setting the page layout if asked to.
 */
#include "common/print/ProtocolReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace velorin {

namespace {

// Binding the font to the device makes its point size resolve at that device's resolution, so
// measuring and painting agree; without a device the font stays unbound.
QFont makeFont(const ReportFont& font, QPaintDevice* device) {
    QFont result(QString::fromStdString(font.family));
    result.setPointSizeF(font.pointSize);
    result.setBold(font.bold);
    result.setStyleHint(QFont::AnyStyle, QFont::PreferOutline);
    return device != nullptr ? QFont(result, device) : result;
}

// A name other than "A5" and "Letter" gives A4.
QPageSize::PageSizeId pageSizeId(const std::string& name) {
    if (name == "A5") {
        return QPageSize::A5;
    }
    if (name == "Letter") {
        return QPageSize::Letter;
    }
    return QPageSize::A4;
}

// The lines one paragraph takes at `width` with `font`.
void breakParagraph(const QString& paragraph, const QFont& font, QPaintDevice* device, double width,
                    QStringList& lines) {
    // An empty paragraph still takes one line, which keeps the blank lines of the text.
    if (paragraph.isEmpty()) {
        lines << QString();
        return;
    }
    QTextLayout layout(paragraph, font, device);
    QTextOption option;
    // Breaks between words where possible, but inside a word that is wider than the line, so no
    // text runs past the right edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The blanks a line begins with are part of the protocol's layout
        // ("   nebo..."); those before a wrap point are not.
        QString text = paragraph.mid(line.textStart(), line.textLength());
        // Only the end of the line is trimmed; blanks at its start stay.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace()) {
            --end;
        }
        text.truncate(end);
        lines << text;
    }
    layout.endLayout();
}

}  // namespace

ProtocolReport::ProtocolReport(ReportTemplate report, QString text, ReportValues values)
    : template_(std::move(report)), text_(std::move(text)), values_(std::move(values)) {}

QPageLayout ProtocolReport::pageLayout() const {
    return QPageLayout(QPageSize(pageSizeId(template_.pageSize)),
                       template_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(template_.marginLeft, template_.marginTop, template_.marginRight,
                                 template_.marginBottom),
                       QPageLayout::Millimeter);
}

// Each call replaces the stored measures and pages, so a change of device or area needs a new call
// before painting.
int ProtocolReport::paginate(QPaintDevice& device, const QRectF& area) {
    device_ = &device;
    area_ = area;
    const QFontMetricsF header(makeFont(template_.headerFont, device_), device_);
    const QFontMetricsF title(makeFont(template_.titleFont, device_), device_);
    const QFontMetricsF body(makeFont(template_.bodyFont, device_), device_);
    const QFontMetricsF footer(makeFont(template_.footerFont, device_), device_);
    lineSpacing_ = body.lineSpacing();
    // The header takes its taller font plus one body line as a gap. With header 10, title 20 and
    // body 12 it is 32 high: paintPage() gives the texts 26, draws the rule at 29 and starts the
    // body at 32.
    headerHeight_ = std::max(header.lineSpacing(), title.lineSpacing()) + lineSpacing_;
    footerHeight_ = footer.lineSpacing() + lineSpacing_ / 2;
    const double bodyHeight = area.height() - headerHeight_ - footerHeight_;
    // Only whole lines count: a body height of 100 with a spacing of 12 gives 8 lines. The minimum
    // of 1 keeps the paging loop below moving forward when the area is too low for any line.
    const int linesPerPage = std::max(1, static_cast<int>(std::floor(bodyHeight / lineSpacing_)));

    QString text = text_;
    // CR LF must be replaced before the single CR, otherwise each CR LF would become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    QStringList lines;
    const QFont bodyFont = makeFont(template_.bodyFont, device_);
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        breakParagraph(paragraph, bodyFont, device_, area.width(), lines);
    }
    // Blank lines at the end of the text are dropped so that they cannot add a page without
    // content.
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }

    pages_.clear();
    for (qsizetype start = 0; start < lines.size(); start += linesPerPage) {
        pages_.push_back(lines.mid(start, linesPerPage));
    }
    // An empty text still gets one page, which carries the header and the footer.
    if (pages_.empty()) {
        pages_.emplace_back();
    }
    return pageCount();
}

QString ProtocolReport::substitute(const std::string& text, int page) const {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("{AGENDA}"), values_.agendaName);
    result.replace(QStringLiteral("{DATUM}"), values_.date);
    // Pages are counted from 0 inside and from 1 on paper. The total comes from the last
    // paginate().
    result.replace(QStringLiteral("{STRANA}"), QString::number(page + 1));
    result.replace(QStringLiteral("{STRAN}"), QString::number(pageCount()));
    return result;
}

void ProtocolReport::paintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount()) {
        return;
    }
    painter.save();
    painter.setPen(Qt::black);
    const QRectF headerRect(area_.left(), area_.top(), area_.width(),
                            headerHeight_ - lineSpacing_ / 2);
    painter.setFont(makeFont(template_.headerFont, device_));
    painter.drawText(headerRect, Qt::AlignLeft | Qt::AlignBottom,
                     substitute(template_.headerLeft, page));
    painter.drawText(headerRect, Qt::AlignRight | Qt::AlignBottom,
                     substitute(template_.headerRight, page));
    painter.setFont(makeFont(template_.titleFont, device_));
    painter.drawText(headerRect, Qt::AlignHCenter | Qt::AlignBottom,
                     substitute(template_.title, page));
    const double ruleY = headerRect.bottom() + lineSpacing_ / 4;
    painter.drawLine(QPointF(area_.left(), ruleY), QPointF(area_.right(), ruleY));

    painter.setFont(makeFont(template_.bodyFont, device_));
    const QFontMetricsF body(painter.font(), device_);
    double y = area_.top() + headerHeight_;
    for (const QString& line : pages_[static_cast<std::size_t>(page)]) {
        // drawText at a point places the baseline there, so the ascent is added to put the top of
        // the line at y.
        painter.drawText(QPointF(area_.left(), y + body.ascent()), line);
        y += lineSpacing_;
    }

    // The upper half line of the footer's height stays blank as a gap to the body; the rule runs
    // along the top of the remaining rectangle.
    const QRectF footerRect(area_.left(), area_.bottom() - footerHeight_ + lineSpacing_ / 2,
                            area_.width(), footerHeight_ - lineSpacing_ / 2);
    painter.drawLine(QPointF(area_.left(), footerRect.top()),
                     QPointF(area_.right(), footerRect.top()));
    painter.setFont(makeFont(template_.footerFont, device_));
    painter.drawText(footerRect, Qt::AlignHCenter | Qt::AlignBottom,
                     substitute(template_.footer, page));
    painter.restore();
}

bool ProtocolReport::printTo(QPagedPaintDevice& device, bool applyTemplateLayout) {
    if (applyTemplateLayout) {
        // A printer that cannot take the template's margins keeps its own.
        device.setPageLayout(pageLayout());
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The device's width and height already exclude the margins, and its origin is the corner of
    // the printable area, hence 0, 0.
    const QRectF area(0, 0, device.width(), device.height());
    paginate(device, area);
    for (int page = 0; page < pageCount(); ++page) {
        // A new page is requested only between pages: the device starts with one, and none may
        // follow the last.
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        paintPage(painter, page);
    }
    return painter.end();
}

}  // namespace velorin
