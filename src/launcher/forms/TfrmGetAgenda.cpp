/*
 * Lets the user pick an agenda and a year, with both list widgets acting as views of one
 * AgendaChoice. Load and the two click slots change the choice and then call showChoice, which
 * writes the lists, the selected rows, the path line and the state of "OK" back into the widgets.
 * "OK" and a double click both end in btnOKClick, which asks the choice again before it accepts.
 * ChooseAgenda loads the dialog, runs it and copies the result into the launcher context, so the
 * context changes only after an accepted run.
 */
#include "launcher/forms/TfrmGetAgenda.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/Dialogs.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/WindowBehaviour.h"
#include "launcher/LauncherContext.h"

namespace velorin::launcher {

namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Rebuilds the list only when its entries changed: a click must not destroy
// the item it landed on, or the second click of a double click finds none.
void fill(QListWidget* list, const std::vector<AgendaChoice::Entry>& entries, int selected) {
    // The list's own signals stay silent while it is rebuilt and its row is set; the blocker lifts
    // them when the function returns.
    const QSignalBlocker blocker(list);
    bool same = list->count() == static_cast<int>(entries.size());
    // The count comparison comes first: with different lengths the loop is skipped, so item(i) and
    // entries[i] both exist for every i it reaches. Names alone are compared because nothing else
    // of an entry is shown.
    for (int i = 0; same && i < list->count(); ++i) {
        same = list->item(i)->text() == text(entries[static_cast<std::size_t>(i)].name);
    }
    if (!same) {
        list->clear();
        for (const AgendaChoice::Entry& entry : entries) {
            list->addItem(text(entry.name));
        }
    }
    // clear() also drops the current row, so a rebuilt list gets its selection back here. To Qt an
    // index of -1 means no current row.
    if (list->currentRow() != selected) {
        list->setCurrentRow(selected);
    }
}

}  // namespace

// CustomizeWindowHint switches off the default title bar hints, so the window gets just the ones
// named here. The widgets have the dialog as an ancestor, and Qt deletes them with it.
TfrmGetAgenda::TfrmGetAgenda(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmGetAgenda"));
    setWindowTitle(QStringLiteral("Změna agendy a účetního roku"));

    auto* panTop = new QFrame(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    // A child widget does not paint its own palette background unless this is set; without it the
    // white below would not show.
    panTop->setAutoFillBackground(true);
    QPalette white = panTop->palette();
    white.setColor(QPalette::Window, Qt::white);
    panTop->setPalette(white);
    panTop->setFrameShape(QFrame::StyledPanel);
    lblTitle = new QLabel(QStringLiteral("Změna agendy a účetního roku Money"), panTop);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    Label1 = new QLabel(panTop);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A path is shown literally, even if it contains characters that Qt's automatic detection
    // could take for markup.
    Label1->setTextFormat(Qt::PlainText);
    auto* topLayout = new QVBoxLayout(panTop);
    topLayout->addWidget(lblTitle);
    topLayout->addWidget(Label1);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Agenda:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Rok:"), this), 0, 1);
    lists->addWidget(ListBox1, 1, 0);
    lists->addWidget(ListBox2, 1, 1);
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(1, 1);

    lblNastavProd = new LinkLabel(QStringLiteral("klepněte zde"), this);
    lblNastavProd->setObjectName(QStringLiteral("lblNastavProd"));
    QPalette blue = lblNastavProd->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    lblNastavProd->setPalette(blue);
    auto* shopLine = new QHBoxLayout;
    shopLine->setSpacing(0);
    shopLine->addWidget(new QLabel(
        QStringLiteral("Chcete-li vybranou agendu nastavit jako novou prodejnu, "), this));
    shopLine->addWidget(lblNastavProd);
    shopLine->addStretch(1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnZpet = new QPushButton(QStringLiteral("Zpět"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnZpet);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panTop);
    layout->addLayout(lists, 1);
    layout->addLayout(shopLine);
    layout->addLayout(buttons);

    // itemClicked comes from the user's clicks, so the rows set by fill do not lead back here. The
    // first click of a double click has already updated the choice when itemDoubleClicked reaches
    // btnOKClick.
    connect(ListBox1, &QListWidget::itemClicked, this, &TfrmGetAgenda::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TfrmGetAgenda::ListBox2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmGetAgenda::btnOKClick);
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, &TfrmGetAgenda::btnOKClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmGetAgenda::btnOKClick);
    connect(btnZpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(lblNastavProd, &LinkLabel::clicked, this, &TfrmGetAgenda::lblNastavProdClick);

    resize(520, 360);
    installWindowBehaviour(this);
}

void TfrmGetAgenda::Load(const std::string& dataRoot, const std::string& currentAgenda,
                         const std::string& currentYear) {
    choice_.Load(dataRoot, currentAgenda, currentYear);
    showChoice();
}

// The widgets do not follow choice_ by themselves, so this must run after each change to it.
void TfrmGetAgenda::showChoice() {
    fill(ListBox1, choice_.agendas(), choice_.agendaIndex());
    fill(ListBox2, choice_.years(), choice_.yearIndex());
    Label1->setText(text(choice_.pathLine()));
    btnOK->setEnabled(choice_.okEnabled());
}

void TfrmGetAgenda::ListBox1Click() {
    // The row serves as the entry's index, which holds because fill adds the entries in their own
    // order.
    choice_.SelectAgenda(ListBox1->currentRow());
    showChoice();
}

void TfrmGetAgenda::ListBox2Click() {
    choice_.SelectYear(ListBox2->currentRow());
    showChoice();
}

// A double click arrives here without passing the button, so a disabled "OK" would not stop it;
// hence the repeated check.
void TfrmGetAgenda::btnOKClick() {
    if (choice_.okEnabled()) {
        accept();
    }
}

// Does nothing while markAsShop is unset. The dialog stays open and its choice stays as it was.
void TfrmGetAgenda::lblNastavProdClick() {
    // Any selected agenda, also one without a year: the marking itself says
    // why such an agenda cannot become a shop.
    if (!choice_.selectedAgenda().empty() && markAsShop) {
        markAsShop(choice_.selectedAgenda());
    }
}

bool ChooseAgenda(TfrmGetAgenda& dialog, Dialogs& dialogs, LauncherContext& context) {
    // Loading on each call makes a dialog that was used before start from the context's present
    // folders.
    dialog.Load(context.dataRoot, context.agendaFolder, context.yearFolder);
    if (dialogs.runModal(dialog) != QDialog::Accepted) {
        return false;
    }
    context.agendaFolder = dialog.choice().selectedAgenda();
    context.yearFolder = dialog.choice().selectedYear();
    return true;
}

}  // namespace velorin::launcher
