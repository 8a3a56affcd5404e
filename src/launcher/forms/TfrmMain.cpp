/*
 * Builds the launcher's main window and turns clicks and a timer into calls of three callbacks
 * that the owner sets: startBridge, changeAgenda and openHelp. A callback that is not set makes
 * its action do nothing. Whether menu_ is hidden is the window's only record of its mode, and
 * eventFilter reads it to decide if the agenda and year labels react. For a timed start StartTimer
 * shows the wait band, and timStartTimer hides it again and calls startBridge.
 */
#include "launcher/forms/TfrmMain.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "common/forms/LinkLabel.h"
#include "common/forms/WindowBehaviour.h"

namespace velorin::launcher {

namespace {

// The label keeps 24 by 24 pixels even when the style delivers a smaller pixmap, so the links
// beside the icons stay aligned.
QLabel* icon(QStyle* style, QStyle::StandardPixmap which, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(style->standardIcon(which).pixmap(24, 24));
    label->setFixedSize(24, 24);
    return label;
}

// The colour goes into the palette's Window role, which a child widget paints only with
// autoFillBackground switched on.
QFrame* band(QWidget* parent, const QColor& colour) {
    auto* frame = new QFrame(parent);
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, colour);
    frame->setPalette(pal);
    return frame;
}

}  // namespace

TfrmMain::TfrmMain(LauncherKind kind, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kind == LauncherKind::Shop ? kShopTitle : kCentralTitle));

    auto* panPicture = band(this, QColor(0x1F, 0x4E, 0x79));
    imgLogo = new QLabel(QStringLiteral("Velorin"), panPicture);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    QFont logoFont = imgLogo->font();
    logoFont.setBold(true);
    // Scales the font in use instead of setting a fixed size: 10 points become 22.
    logoFont.setPointSizeF(logoFont.pointSizeF() * 2.2);
    imgLogo->setFont(logoFont);
    QPalette logoPalette = imgLogo->palette();
    logoPalette.setColor(QPalette::WindowText, Qt::white);
    imgLogo->setPalette(logoPalette);
    auto* subtitle = new QLabel(
        QString::fromUtf8(kind == LauncherKind::Shop ? kShopTitle : kCentralTitle), panPicture);
    // The subtitle stands on the same dark band as the name, so it shares the white text palette.
    subtitle->setPalette(logoPalette);
    auto* pictureLayout = new QVBoxLayout(panPicture);
    pictureLayout->setContentsMargins(16, 12, 16, 12);
    pictureLayout->addWidget(imgLogo);
    pictureLayout->addWidget(subtitle);

    // Heading, icons and links share this one parent, so hiding it removes the whole menu in a
    // single call.
    menu_ = new QWidget(this);
    lblNadpis = new QLabel(QStringLiteral("Jakou akci chcete provést ?"), menu_);
    QFont headingFont = lblNadpis->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    lblNadpis->setFont(headingFont);
    imgSpustit = icon(style(), QStyle::SP_MediaPlay, menu_);
    imgZmenitAgendu = icon(style(), QStyle::SP_DirOpenIcon, menu_);
    imgNapoveda = icon(style(), QStyle::SP_DialogHelpButton, menu_);
    imgUkoncit = icon(style(), QStyle::SP_DialogCloseButton, menu_);
    lblSpustit = new LinkLabel(QStringLiteral("Spustit Velorin"), menu_);
    lblSpustit->setObjectName(QStringLiteral("lblSpustit"));
    QFont boldLink = lblSpustit->font();
    boldLink.setBold(true);
    lblSpustit->setFont(boldLink);
    lblSpustit->setAlwaysUnderlined(true);
    lblZmenitAgendu =
        new LinkLabel(QStringLiteral("Změnit aktuálně nastavenou agendu Money"), menu_);
    lblZmenitAgendu->setObjectName(QStringLiteral("lblZmenitAgendu"));
    lblNapoveda = new LinkLabel(QStringLiteral("Zobrazit nápovědu"), menu_);
    lblNapoveda->setObjectName(QStringLiteral("lblNapoveda"));
    lblUkoncit = new LinkLabel(QStringLiteral("Ukončit tento program"), menu_);
    lblUkoncit->setObjectName(QStringLiteral("lblUkoncit"));
    auto* links = new QGridLayout(menu_);
    links->setContentsMargins(24, 12, 24, 12);
    links->addWidget(lblNadpis, 0, 0, 1, 2);
    // Row 0 holds the heading across both columns, so the four pairs take rows 1 to 4. The first
    // pair spells out its type because the type of the whole list is deduced from it.
    int row = 1;
    for (auto [picture, link] : {std::pair<QLabel*, LinkLabel*>{imgSpustit, lblSpustit},
                                 {imgZmenitAgendu, lblZmenitAgendu},
                                 {imgNapoveda, lblNapoveda},
                                 {imgUkoncit, lblUkoncit}}) {
        links->addWidget(picture, row, 0);
        links->addWidget(link, row, 1);
        ++row;
    }
    links->setColumnStretch(1, 1);

    panCekejte = band(this, QColor(0xFF, 0xF2, 0xB3));
    panCekejte->setObjectName(QStringLiteral("panCekejte"));
    lblCekejte = new QLabel(QStringLiteral("prosím čekejte..."), panCekejte);
    lblCekejte->setAlignment(Qt::AlignCenter);
    auto* waitLayout = new QHBoxLayout(panCekejte);
    waitLayout->addWidget(lblCekejte);
    // Stays hidden until StartTimer shows it.
    panCekejte->hide();

    panAgenda = new QFrame(this);
    panAgenda->setObjectName(QStringLiteral("panAgenda"));
    panAgenda->setFrameShape(QFrame::StyledPanel);
    lblAgendaName = new QLabel(panAgenda);
    lblAgendaName->setObjectName(QStringLiteral("lblAgendaName"));
    lblAgendaName->setToolTip(QStringLiteral("Aktuálně nastavená agenda"));
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter, as are those
    // of the year label below.
    lblAgendaName->installEventFilter(this);
    lblYearName = new QLabel(panAgenda);
    lblYearName->setObjectName(QStringLiteral("lblYearName"));
    lblYearName->setToolTip(QStringLiteral("Aktuálně nastavený rok"));
    lblYearName->installEventFilter(this);
    auto* agendaLayout = new QHBoxLayout(panAgenda);
    agendaLayout->addWidget(lblAgendaName, 1);
    agendaLayout->addWidget(lblYearName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panPicture);
    layout->addWidget(menu_, 1);
    layout->addWidget(panCekejte);
    layout->addWidget(panAgenda);

    timStart = new QTimer(this);
    timStart->setInterval(1000);
    // One StartTimer call leads to at most one start of the bridge by the timer.
    timStart->setSingleShot(true);

    connect(lblSpustit, &LinkLabel::clicked, this, &TfrmMain::lblSpustitClick);
    connect(lblZmenitAgendu, &LinkLabel::clicked, this, &TfrmMain::lblZmenitAgenduClick);
    connect(lblNapoveda, &LinkLabel::clicked, this, &TfrmMain::lblNapovedaClick);
    connect(lblUkoncit, &LinkLabel::clicked, this, &TfrmMain::lblUkoncitClick);
    connect(timStart, &QTimer::timeout, this, &TfrmMain::timStartTimer);

    // The central launcher never has a menu, whether or not setParametric is called; the lower
    // height below matches the one that setParametric uses.
    if (kind == LauncherKind::Central) {
        menu_->hide();
    }
    resize(420, kind == LauncherKind::Central ? 200 : 320);
    installWindowBehaviour(this);
}

// Works in one direction: passing false changes nothing and does not bring a hidden menu back.
void TfrmMain::setParametric(bool on) {
    if (on) {
        menu_->hide();
        resize(width(), 200);
    }
}

void TfrmMain::ShowNames(const std::string& agendaName, const std::string& yearName) {
    lblAgendaName->setText(QString::fromStdString(agendaName));
    lblYearName->setText(QString::fromStdString(yearName));
}

// Starting a running QTimer begins its interval anew, so a second call within the second postpones
// the start and does not double it.
void TfrmMain::StartTimer() {
    panCekejte->show();
    timStart->start();
}

void TfrmMain::lblSpustitClick() {
    if (startBridge) {
        startBridge();
    }
}

void TfrmMain::lblZmenitAgenduClick() {
    if (changeAgenda) {
        changeAgenda();
    }
}

void TfrmMain::lblNapovedaClick() {
    if (openHelp) {
        openHelp();
    }
}

// Takes the same path as the close button in the title bar, a normal close of the window.
void TfrmMain::lblUkoncitClick() {
    close();
}

void TfrmMain::timStartTimer() {
    timStart->stop();
    // Hidden before the callback runs, so the wait text is not left standing for as long as that
    // call takes.
    panCekejte->hide();
    if (startBridge) {
        startBridge();
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the agenda's name or a click on the year's name
    // changes them, as the menu's link does (not while a run is starting).
    const bool menuShown = !menu_->isHidden();
    if (menuShown && watched == lblAgendaName && event->type() == QEvent::MouseButtonDblClick) {
        lblZmenitAgenduClick();
        // Returning true ends the event here, so the label does not handle it as well.
        return true;
    }
    if (menuShown && watched == lblYearName && event->type() == QEvent::MouseButtonRelease) {
        lblZmenitAgenduClick();
        return true;
    }
    // Everything else goes on unchanged, so the labels still paint and show their tooltips.
    return QWidget::eventFilter(watched, event);
}

}  // namespace velorin::launcher
