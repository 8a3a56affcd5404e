/*
 * Builds and shows a small fixed-size note without entering a modal loop. The constructor picks
 * the window frame and the controls from the style, and paintEvent adds edge lines in the Program
 * style alone. ShowWorking then updates the text and pumps events, so the note can appear while
 * the caller goes on working. A click on the link leaves only as interruptRequested; the window
 * stops nothing itself.
 */
#include "common/forms/TfrmWorking.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "common/forms/Dialogs.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/WindowBehaviour.h"

namespace velorin {

TfrmWorking::TfrmWorking(Style style, QWidget* parent)
    : QWidget(parent, style == Style::Program
                          ? Qt::Window | Qt::FramelessWindowHint
                          : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblPrerusit(nullptr),
      style_(style) {
    setObjectName(QStringLiteral("frmWorking"));
    setWindowTitle(QStringLiteral("Pracuji..."));

    bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(1);

    lblInfo = new QLabel(bevel);
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);

    auto* inner = new QHBoxLayout(bevel);
    inner->setContentsMargins(6, 2, 6, 2);
    inner->setSpacing(4);
    inner->addWidget(lblInfo, 1);

    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    if (style == Style::Program) {
        lblPrerusit = new LinkLabel(QStringLiteral("[Přerušit]"), bevel);
        lblPrerusit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblPrerusit->hide();
        inner->addWidget(lblPrerusit, 0, Qt::AlignVCenter);
        connect(lblPrerusit, &LinkLabel::clicked, this, &TfrmWorking::lblPrerusitClick);
        // The bevel leaves one pixel at the right and the bottom for the edge lines.
        outer->setContentsMargins(0, 0, 1, 1);
    } else {
        outer->setContentsMargins(0, 0, 0, 0);
    }
    outer->addWidget(bevel);

    setFixedSize(346, 46);
    installWindowBehaviour(this);
}

void TfrmWorking::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (style_ != Style::Program) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    // The bevel leaves the last column and row free, so these lines stay visible: in the 346 x 46
    // window they run at x = 345 and y = 45.
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void TfrmWorking::ShowWorking(bool show, const std::string& text, bool interrupt) {
    QCoreApplication::processEvents();
    if (!show) {
        hide();
        return;
    }
    if (lblPrerusit != nullptr) {
        lblPrerusit->setVisible(interrupt);
    }
    lblInfo->setText(displayText(text));
    // The bool parameter show hides the member function of that name, so the call needs the class
    // name.
    QWidget::show();
    raise();
    // Lets the note paint before the caller resumes its long step.
    QCoreApplication::processEvents();
}

void TfrmWorking::lblPrerusitClick() {
    emit interruptRequested();
}

}  // namespace velorin
