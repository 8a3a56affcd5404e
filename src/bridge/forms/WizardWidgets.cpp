/*
 * Adjusts fonts and palettes by changing a copy and setting it back on the widget, which leaves
 * its other font and colour settings alone.
 */
#include "bridge/forms/WizardWidgets.h"

#include <QApplication>
#include <QLabel>

namespace velorin {

QLabel* captionLabel(const QString& text, int pointSize, bool bold) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    // A size of 0 or less keeps the label's default size.
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

void paintEnabled(QWidget* widget, bool enabled) {
    widget->setEnabled(enabled);
    QPalette palette = widget->palette();
    // Colours come from the application's palette, not the widget's, whose Base may still hold the
    // disabled colour from an earlier call.
    palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base)
                                             : QApplication::palette().color(QPalette::Button));
    widget->setPalette(palette);
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setBold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

}  // namespace velorin
