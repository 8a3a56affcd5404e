// A label that acts as a link: hand cursor, underlined while the mouse is over
// it, and a clicked() signal ("[Přerušit]", help links). It takes the focus
// with Tab, shows it with the style's focus frame and the underline, and Enter or
// Space clicks it.
#pragma once

#include <QLabel>

namespace velorin {

class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    // A link that stays underlined when the mouse leaves it (a menu's main action).
    void setAlwaysUnderlined(bool on);

  signals:
    void clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setUnderlined(bool on);
    bool pressed_ = false;
    bool alwaysUnderlined_ = false;
    bool hovered_ = false;
};

}  // namespace velorin
