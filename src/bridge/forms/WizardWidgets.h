// Small helpers the wizard pages of both bridges build their controls with.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace velorin {

// A word-wrapping label, optionally larger and bold.
QLabel* captionLabel(const QString& text, int pointSize = 0, bool bold = false);
// Enables or disables a field and paints it in the window colour when enabled
// and in the button-face colour when disabled.
void paintEnabled(QWidget* widget, bool enabled);
void setTextColour(QLabel* label, const QColor& colour);
void setBold(QLabel* label);

inline const QColor kMaroon(0x80, 0x00, 0x00);
inline const QColor kGreen(0x00, 0x80, 0x00);

}  // namespace velorin
