// A label that acts as a link: hand cursor, underlined while the mouse is over
// it, and a clicked() signal ("[Přerušit]", help links).
#pragma once

#include <QLabel>

namespace velorin {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setUnderlined(bool on);
    bool pressed_ = false;
};

}  // namespace velorin
