// The working window: a small modeless note ("Pracuji...") shown during long
// steps, with an optional "[Přerušit]" link that asks the run to stop.
#pragma once

#include <QWidget>
#include <string>

class QFrame;
class QLabel;

namespace velorin {

class LinkLabel;

class TfrmWorking : public QWidget {
    Q_OBJECT
  public:
    enum class Style {
        Program,    // no border, 346 x 46, "[Přerušit]" available
        Installer,  // dialog border, the message fills the window, no interrupt label
    };

    explicit TfrmWorking(Style style = Style::Program, QWidget* parent = nullptr);

    // Shows (modeless) or hides the window. `text` breaks lines at "\r";
    // `interrupt` shows "[Přerušit]" (ignored in the installer style).
    // Pending events are processed before, and again after showing.
    void ShowWorking(bool show, const std::string& text, bool interrupt);

    Style windowStyle() const { return style_; }

    QFrame* bevel;
    QLabel* lblInfo;
    LinkLabel* lblPrerusit;  // nullptr in the installer style

  signals:
    // "[Přerušit]" was clicked: the owner sets its abort flag.
    void interruptRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void lblPrerusitClick();

    Style style_;
};

}  // namespace velorin
