/*
 * Builds the protocol dialog and runs its self-closing countdown. Text, status and options are set
 * before the window is shown, because showing it decides whether the one-second timer starts.
 * Ticks rewrite the caption of the close button and finally click it, so a timed close takes the
 * same path as the user's: reject(), then done(), which stops the timer. "Nezavírat" and the save
 * button end the countdown for the current showing.
 */
#include "common/forms/TfrmParamErrorZprava.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"

namespace velorin {

namespace {

const QString kZavrit = QStringLiteral("Zavřít");

// Made hidden explicitly, so the picture does not appear together with its parent; setStatus()
// shows the one that fits.
QLabel* makePicture(QStyle* style, QStyle::StandardPixmap which, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(style->standardIcon(which).pixmap(32, 32));
    label->setFixedSize(32, 32);
    label->hide();
    return label;
}

}  // namespace

// dialogs_ is a reference, so a Dialogs passed in must outlive the window. The environment is read
// once, here; setCountdownStart() can still replace the value before the window is shown.
TfrmParamErrorZprava::TfrmParamErrorZprava(QWidget* parent, Dialogs* dialogs)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs != nullptr ? *dialogs : defaultDialogs()),
      countdownStart_(countdownStartFromEnvironment()) {
    setObjectName(QStringLiteral("frmParamErrorZprava"));
    setWindowTitle(QStringLiteral("Velorin"));

    panStatus = new QFrame(this);
    panStatus->setObjectName(QStringLiteral("panStatus"));
    panStatus->setAutoFillBackground(true);
    QPalette pal = panStatus->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panStatus->setPalette(pal);
    panStatus->setFrameShape(QFrame::StyledPanel);
    imgChyba = makePicture(style(), QStyle::SP_MessageBoxCritical, panStatus);
    imgInfo = makePicture(style(), QStyle::SP_MessageBoxInformation, panStatus);
    imgOK = makePicture(style(), QStyle::SP_DialogApplyButton, panStatus);
    lblStatus = new QLabel(panStatus);
    QFont bold = lblStatus->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblStatus->setFont(bold);
    lblStatus->setWordWrap(true);
    auto* statusLayout = new QHBoxLayout(panStatus);
    statusLayout->setContentsMargins(10, 8, 10, 8);
    statusLayout->setSpacing(10);
    statusLayout->addWidget(imgChyba);
    statusLayout->addWidget(imgInfo);
    statusLayout->addWidget(imgOK);
    statusLayout->addWidget(lblStatus, 1);

    memProtokol = new QPlainTextEdit(this);
    memProtokol->setReadOnly(true);
    memProtokol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long entries wrap instead of running off the right edge.
    memProtokol->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks at words where possible, but also inside a long path or another run without blanks.
    memProtokol->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    btnZavrit = new QPushButton(kZavrit, this);
    btnZavrit->setDefault(true);
    btnNezavirat = new QPushButton(QStringLiteral("Nezavírat"), this);
    btnUlozit = new QPushButton(QStringLiteral("Uložit protokol"), this);
    // Room for "Zavřít (20 s)" so the button does not grow while counting.
    btnZavrit->setMinimumWidth(
        btnZavrit->fontMetrics().horizontalAdvance(QStringLiteral("Zavřít (20 s)")) + 32);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUlozit);
    buttons->addStretch(1);
    buttons->addWidget(btnNezavirat);
    buttons->addWidget(btnZavrit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panStatus);
    layout->addWidget(memProtokol, 1);
    layout->addLayout(buttons);

    timAutoClose = new QTimer(this);
    timAutoClose->setInterval(1000);

    connect(timAutoClose, &QTimer::timeout, this, &TfrmParamErrorZprava::timAutoCloseTimer);
    connect(btnZavrit, &QPushButton::clicked, this, &TfrmParamErrorZprava::btnZavritClick);
    connect(btnNezavirat, &QPushButton::clicked, this, &TfrmParamErrorZprava::btnNezaviratClick);
    connect(btnUlozit, &QPushButton::clicked, this, &TfrmParamErrorZprava::btnUlozitClick);

    resize(640, 460);
    installWindowBehaviour(this);
}

void TfrmParamErrorZprava::setProtocol(const QString& logText, LogKind kind) {
    memProtokol->setPlainText(logText);
    setStatus(kind);
}

// Hides all three pictures first, so one kind can follow another. The success text is read here,
// so setSuccessText() has to come before this call to have an effect. The error mark is read when
// the window is shown; changing the status later neither starts nor stops a countdown.
void TfrmParamErrorZprava::setStatus(LogKind kind) {
    imgChyba->hide();
    imgInfo->hide();
    imgOK->hide();
    QString text;
    QColor colour;
    switch (kind) {
        case LogKind::Error:
            imgChyba->show();
            text = QStringLiteral("Chyba: požadovaná operace nemohla být dokončena!");
            colour = QColor(0xFF, 0x00, 0x00);
            break;
        case LogKind::Information:
            imgInfo->show();
            text = QStringLiteral("Informace");
            colour = QColor(0x00, 0x00, 0x80);
            break;
        case LogKind::Success:
            imgOK->show();
            text = successText_;
            colour = QColor(0x00, 0x80, 0x00);
            break;
    }
    errorMark_ = kind == LogKind::Error;
    lblStatus->setText(text);
    QPalette pal = lblStatus->palette();
    pal.setColor(QPalette::WindowText, colour);
    lblStatus->setPalette(pal);
}

int TfrmParamErrorZprava::countdownStartFromEnvironment() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELORIN_AUTOCLOSE_SECONDS", &ok);
    // "5" gives 5 and "0" gives 0; an unset variable, "abc" or "-1" gives 20.
    return ok && seconds >= 0 ? seconds : kCountdownSeconds;
}

void TfrmParamErrorZprava::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; it must not start the countdown again.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmParamErrorZprava::FormShow() {
    // The window may be shown more than once, so the caption, the count and "Nezavírat" are put
    // back to their starting state.
    countdown_ = countdownStart_;
    btnZavrit->setText(kZavrit);
    btnNezavirat->setEnabled(true);
    // An error window stays open until the user closes it, unless closeErrorWindows_ is set; the
    // other kinds always count down.
    if (!errorMark_ || closeErrorWindows_) {
        timAutoClose->start();
        if (countdown_ < 1) {
            // Nothing to count: close as soon as the window is up.
            QTimer::singleShot(0, this, [this] {
                // The timer also serves as the sign that closing is still wanted: "Nezavírat" or
                // an earlier close has stopped it, and then no click follows.
                if (timAutoClose->isActive()) {
                    btnZavrit->click();
                }
            });
        }
    }
    btnZavrit->setFocus();
}

void TfrmParamErrorZprava::timAutoCloseTimer() {
    // Starting from 20, the first tick shows "Zavřít (19 s)" and the twentieth brings the count to
    // 0 and clicks the button.
    --countdown_;
    if (countdown_ < 1) {
        btnZavrit->click();
    }
    btnZavrit->setText(kZavrit + QStringLiteral(" (") + QString::number(countdown_) +
                       QStringLiteral(" s)"));
}

void TfrmParamErrorZprava::btnZavritClick() {
    reject();
}

void TfrmParamErrorZprava::btnNezaviratClick() {
    // Also called by btnUlozitClick(), so it has to work when no countdown is running; stopping an
    // idle timer does nothing.
    timAutoClose->stop();
    btnZavrit->setText(kZavrit);
    btnNezavirat->setEnabled(false);
}

void TfrmParamErrorZprava::btnUlozitClick() {
    // Stopped before the box is shown, as a tick arriving while the user reads it could close this
    // window underneath.
    btnNezaviratClick();
    dialogs_.showMessage(this,
                         QStringLiteral("Protokol bude zobrazen v programu \"Poznámkový blok\" - "
                                        "chcete-li ho uložit, zvolte z nabídky Soubor/Uložit "
                                        "jako..."),
                         MessageBoxType::Information);
    // Without a log file only the box is shown.
    if (!logFile_.isEmpty()) {
        dialogs_.openFile(logFile_);
    }
}

void TfrmParamErrorZprava::done(int result) {
    // Closing by button, Escape or the title bar ends up here, since QDialog routes them through
    // reject(). A timer left running would go on clicking the button of a hidden window.
    timAutoClose->stop();
    QDialog::done(result);
}

}  // namespace velorin
