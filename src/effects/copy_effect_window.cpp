/*
 * Builds the modal copy-effect dialog: a two-column list of the user-bank program names, each with
 * "- FX" added, and Write and Exit buttons above it. A click or activation on a row passes its row
 * number to the session's dispatcher, which copies that user program's effects; Write calls the
 * openWrite callback when one is set, and Exit accepts the dialog. The list is refilled at
 * construction, on every show and whenever the user banks report changed names. place lays out the
 * window in twips on every resize.
 */
#include "effects/copy_effect_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "codec/preset_names.h"
#include "midi/receive_dispatcher.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "transfer/user_banks.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

// The fixed window width in twips; place derives the button positions and the two list columns
// from it.
constexpr int kWidth = 5295;
constexpr int kTopBand = 345; // label and buttons above the list

} // namespace

CopyEffectWindow::CopyEffectWindow(Session& session, const PresetNames& names, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), s_(session), names_(names)
{
    setObjectName(QStringLiteral("CopyFX"));
    setWindowTitle(QStringLiteral("Copy Effect"));
    setModal(true);
    using twips::toPx;

    Label1 = new QLabel(QStringLiteral(">>> Copy From"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SSCommand1 = new QPushButton(QStringLiteral("Write"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setToolTip(QStringLiteral("Write FX to current User Program Location"));
    SSCommand2 = new QPushButton(QStringLiteral("Exit"), this);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    // Neither button is auto-default or takes focus, so Enter or Space never presses Write or
    // Exit.
    for (QPushButton* b : {SSCommand1, SSCommand2}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    Combo1 = new QListWidget(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setStyleSheet(QStringLiteral("QListWidget { color: black; background: #FFE4C0; }"));
    QFont fixed = Combo1->font();
    fixed.setFamily(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(8);
    Combo1->setFont(fixed);
    // Two columns, filled row by row.
    Combo1->setFlow(QListView::LeftToRight);
    Combo1->setWrapping(true);
    Combo1->setResizeMode(QListView::Adjust);
    Combo1->setUniformItemSizes(true);
    Combo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys belong to the player; focus would also mark a row as if chosen.
    Combo1->setFocusPolicy(Qt::NoFocus);

    // Clicks and activations both go to choose, which drops any row outside the bank.
    connect(Combo1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(Combo1->row(item)); });
    connect(Combo1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(Combo1->row(item)); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] {
        if (openWrite) openWrite();
    });
    connect(SSCommand2, &QPushButton::clicked, this, &QDialog::accept);

    // The width is fixed and only the height can change, down to the top band plus 1200 twips of
    // list.
    setFixedWidth(toPx(kWidth));
    resize(toPx(kWidth), toPx(4200));
    setMinimumHeight(toPx(kTopBand + 1200));
    InstallPlayerKeys(this, session);
    refill();
    // With no Banks object, the list is rebuilt only when the dialog is shown.
    if (s_.Banks) connect(s_.Banks, &UserBanks::userNamesChanged, this, &CopyEffectWindow::refill);
}

void CopyEffectWindow::refill()
{
    Combo1->hide();
    Combo1->clear();
    const auto& bank = names_.programBank(kUserBank);
    for (const std::string& entry : bank)
        Combo1->addItem(
            QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())) + QStringLiteral("- FX"));
    Combo1->show();
    // The selection and the current row are both cleared, so no row looks chosen after a rebuild.
    Combo1->clearSelection();
    Combo1->setCurrentRow(-1);
}

void CopyEffectWindow::choose(int entry)
{
    // Rows at or past kProgramsPerBank are ignored, as is every choice when there is no
    // dispatcher.
    if (entry < 0 || entry >= kProgramsPerBank || !s_.Dispatcher) return;
    s_.Dispatcher->CopyUserEffect(entry);
}

void CopyEffectWindow::showEvent(QShowEvent* e)
{
    refill();
    QDialog::showEvent(e);
}

void CopyEffectWindow::place()
{
    using twips::toPx;
    const int w = width();
    Label1->setGeometry(toPx(60), toPx(45), toPx(1800), toPx(270));
    // The buttons sit against the right edge: Exit is 60 twips in from it, and Write is 900 twips
    // wide with a 60-twip gap to Exit's left.
    SSCommand2->setGeometry(w - toPx(60 + 900), toPx(30), toPx(900), toPx(285));
    SSCommand1->setGeometry(w - toPx(60 + 900 + 60 + 900), toPx(30), toPx(900), toPx(285));
    Combo1->setGeometry(0, toPx(kTopBand), w, std::max(0, height() - toPx(kTopBand)));
    const int bar = Combo1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Each grid cell is half the width left after the scroll bar, both frame edges and 2 more
    // pixels, so two cells fit per row. For example, width 353, bar 16 and frame 1 give
    // (353-16-2-2)/2 = 166 pixels. A cell is one text line plus 2 pixels high.
    Combo1->setGridSize(QSize((w - bar - 2 * Combo1->frameWidth() - 2) / 2, Combo1->fontMetrics().height() + 2));
}

void CopyEffectWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    place();
}

void CopyEffectWindow::keyPressEvent(QKeyEvent* e)
{
    // No key closes the window; the player has had its keys already.
    e->accept();
}

} // namespace tonesmith
