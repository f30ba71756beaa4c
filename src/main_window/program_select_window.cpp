/*
 * Lets the user pick a bank and program for one mix channel and sends the choice. The constructor
 * builds a list that wraps top to bottom into columns, five checkable bank buttons, a channel box,
 * and the Restore and Done buttons. `chooseChannel` makes a channel current and shows its stored
 * bank and program under a `RefreshGuard`, so nothing is sent. `pressBank` refills the list and,
 * outside a refresh, sends the bank. `programClicked` sends the bank and then the program. The
 * restore point is taken on `activateFor` and whenever a different channel becomes current;
 * `handleKey` swallows typed keys so that only navigation keys reach the list.
 */
#include "main_window/program_select_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "codec/preset_names.h"
#include "main_window/main_commands.h"
#include "main_window/mix_strip.h"
#include "midi/compare_mode.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/strip_list.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {
// Columns of a `MixChannel` row: the bank index (0 to 4, the same numbering as the bank buttons)
// and the program row within that bank.
constexpr int kBankField = 14;
constexpr int kProgramField = 13;

// Indexed by bank number, so caption `b` labels the button that `pressBank(b)` checks.
const std::array<const char*, 5> kBankCaptions = {"Gen Midi", "User Bank", "Preset 1", "Preset 2", "Preset 3"};
const std::array<const char*, 5> kBankTips = {
    "Select Program from General Midi Bank", "Select Program from User Bank", "Select Program from Preset 1 Bank",
    "Select Program from Preset 2 Bank", "Select Program from Preset 3 Bank"};
// Used both for the window's starting width and for the list's grid width in `layoutControls`.
constexpr int kListColumns = 5;
}  // namespace

ProgramSelectWindow::ProgramSelectWindow(
    Session& session, Senders& senders, PresetNames& names, MixStrip& strip, QWidget* parent)
    : QWidget(parent, Qt::Tool), session_(session), senders_(senders), names_(names), strip_(strip)
{
    setObjectName("selprgm");
    setMinimumSize(twips::size(kMinWidthTwips, kMinHeightTwips));
    InstallPlayerKeys(this, session_);

    prglist = new QListWidget(this);
    prglist->setObjectName("prglist");
    prglist->setFlow(QListView::TopToBottom);
    prglist->setWrapping(true);
    prglist->setResizeMode(QListView::Adjust);
    prglist->setUniformItemSizes(true);
    prglist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont listFont = prglist->font();
    listFont.setPointSizeF(std::max(7.0, listFont.pointSizeF() - 1.0));
    prglist->setFont(listFont);
    prglist->setSelectionMode(QAbstractItemView::SingleSelection);
    prglist->setStyleSheet("QListWidget { background: black; color: cyan; }");
    prglist->installEventFilter(this);
    // Clearing the list reports row -1, which is skipped. Rows selected under a `RefreshGuard`
    // still arrive here, but `programClicked` returns while the session is refreshing.
    connect(prglist, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) programClicked(row);
    });

    // `pressBank` keeps exactly one button checked. The buttons take no focus, so keystrokes stay
    // with the list and its filter.
    for (int b = 0; b < int(bank.size()); ++b) {
        auto* button = new QPushButton(QString::fromLatin1(kBankCaptions[b]), this);
        button->setObjectName(QString("bank_%1").arg(b));
        button->setToolTip(QString::fromLatin1(kBankTips[b]));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, b] { pressBank(b); });
        bank[b] = button;
    }

    fschan = new QComboBox(this);
    fschan->setObjectName("fschan");
    for (int i = 1; i <= 16; ++i) fschan->addItem(QString("Chn %1").arg(i));
    fschan->setToolTip("Switch to over Channels");
    // Typed characters would otherwise pick a channel by its first letter instead of playing.
    fschan->installEventFilter(this);
    // `activated` fires only on a user choice, not on the `setCurrentIndex` calls in
    // `showCurrentChannel` and `restore`. The restore point moves only when the chosen channel
    // differs from the recorded one.
    connect(fschan, &QComboBox::activated, this, [this](int row) {
        chooseChannel(row);
        if (restore_.channel != row) rememberRestorePoint();
    });

    SSCommand1 = new QPushButton("Restore", this);
    SSCommand1->setObjectName("SSCommand1");
    connect(SSCommand1, &QPushButton::clicked, this, &ProgramSelectWindow::restore);
    SSCommand2 = new QPushButton("Done", this);
    SSCommand2->setObjectName("SSCommand2");
    connect(SSCommand2, &QPushButton::clicked, this, &ProgramSelectWindow::finish);

    // Wide enough for five whole columns of entries; the font may be wider than the minimum allows.
    const int listChrome = 2 * prglist->frameWidth() + 1 + twips::toPx(90);
    entryWidth_ = entryColumnWidth();
    // For example, with entries 100 px wide, a 1 px frame and 90 twips as 6 px, the width is
    // max(minimum, 500 + 2 + 1 + 6) = max(minimum, 509).
    resize(std::max(minimumWidth(), kListColumns * entryWidth_ + listChrome), minimumHeight());
    layoutControls();
}

int ProgramSelectWindow::entryColumnWidth() const
{
    // Measures every bank's entries, not only the shown bank's, so switching banks does not narrow
    // the columns below the longest name.
    const QFontMetrics fm(prglist->font());
    int widest = 0;
    for (int b = 0; b < int(bank.size()); ++b)
        for (const std::string& entry : names_.programBank(b))
            widest = std::max(widest, fm.horizontalAdvance(DisplayName(entry)));
    return widest + 12;  // the item's own margins
}

void ProgramSelectWindow::layoutControls()
{
    const int w = width(), h = height();
    const int listLeft = twips::toPx(45);
    // The list fills the window above a band 1080 twips high that holds the bank buttons and the
    // bottom row. Both sizes are kept at 10 px or more for very small windows.
    prglist->setGeometry(listLeft, 0, std::max(10, w - twips::toPx(90)), std::max(10, h - twips::toPx(1080)));
    const int rowH = prglist->fontMetrics().height() + 2;
    // Five columns across the list, but never so narrow that entries are cut short.
    const int columnW = std::max(entryWidth_, (prglist->viewport()->width() - 1) / kListColumns);
    prglist->setGridSize(QSize(columnW, rowH));

    const int buttonsTop = h - twips::toPx(720);
    // The bank row sits between the list's bottom and the button row, with 2 px gaps at each end.
    const int bankTop = h - twips::toPx(1080) + 2;
    const int bankH = buttonsTop - bankTop - 2;
    // The five buttons share the width inside the side margins equally; each is drawn 2 px
    // narrower, leaving a gap.
    const int bankW = (w - 2 * listLeft) / int(bank.size());
    for (int b = 0; b < int(bank.size()); ++b) bank[b]->setGeometry(listLeft + b * bankW, bankTop, bankW - 2, bankH);

    const int buttonH = twips::toPx(375);
    // Restore and Done are anchored to the right edge, and the channel box to the left margin.
    SSCommand1->setGeometry(w - twips::toPx(3420), buttonsTop, twips::toPx(1455), buttonH);
    SSCommand2->setGeometry(w - twips::toPx(1830), buttonsTop, twips::toPx(1455), buttonH);
    fschan->setGeometry(listLeft, buttonsTop, twips::toPx(1200), buttonH);
}

void ProgramSelectWindow::resizeEvent(QResizeEvent*)
{
    // No layout is done while minimized; the next resize after the window is restored lays the
    // controls out.
    if (isMinimized()) return;
    layoutControls();
}

int ProgramSelectWindow::pressedBank() const
{
    // Returns the first checked button, or -1 before any bank has been pressed.
    for (int b = 0; b < int(bank.size()); ++b)
        if (bank[b]->isChecked()) return b;
    return -1;
}

void ProgramSelectWindow::refreshNames()
{
    // Only the user bank's names can change, so other banks need no redraw. Texts are rewritten in
    // place, which keeps the current row. The loop stops at the shorter of the list and one bank's
    // program count.
    if (pressedBank() != kUserBank) return;
    const auto& entries = names_.programBank(kUserBank);
    for (int i = 0; i < prglist->count() && i < kProgramsPerBank; ++i)
        prglist->item(i)->setText(DisplayName(entries[static_cast<std::size_t>(i)]));
}

void ProgramSelectWindow::rememberRestorePoint()
{
    // Reads the values as stored in the mix, not what the list shows. `restore` later re-applies
    // them.
    const int ch = session_.CurrentChannel;
    restore_.channel = ch;
    restore_.bank = session_.Mix.MixChannel[ch][kBankField];
    restore_.program = session_.Mix.MixChannel[ch][kProgramField];
}

void ProgramSelectWindow::showCurrentChannel()
{
    const int ch = session_.CurrentChannel;
    // Setting the index does not emit `activated`. `chooseChannel` still runs even when the
    // channel is already shown, which redraws its bank and program.
    if (fschan->currentIndex() != ch) fschan->setCurrentIndex(ch);
    chooseChannel(ch);
}

void ProgramSelectWindow::activateFor()
{
    showCurrentChannel();
    rememberRestorePoint();
    ShowRaised(this);
}

bool ProgramSelectWindow::event(QEvent* e)
{
    // Coming back to the window: the main window may have made another channel current
    // meanwhile, and a program chosen here goes to `CurrentChannel`, so show that one.
    if (e->type() == QEvent::WindowActivate && isVisible() && !session_.refreshing()) {
        showCurrentChannel();
        if (restore_.channel != session_.CurrentChannel) rememberRestorePoint();
    }
    return QWidget::event(e);
}

void ProgramSelectWindow::selectProgramQuietly(int program)
{
    // The guard makes the `currentRowChanged` handler's `programClicked` return, so showing a
    // stored program never sends it. An out-of-range program clears the selection instead.
    RefreshGuard guard(session_);
    if (program >= 0 && program < prglist->count()) {
        prglist->setCurrentRow(program);
        prglist->scrollToItem(prglist->item(program));
    } else {
        prglist->setCurrentRow(-1);
    }
}

void ProgramSelectWindow::chooseChannel(int row)
{
    // Channels 0 to 15 only, matching the sixteen entries in `fschan`.
    if (row < 0 || row >= 16) return;
    SetCurrentChannel(session_, row);
    setWindowTitle(QString("Select Program (Mix Chn %1)").arg(row + 1));
    // The guard stays held until the end of the function. The strip row change, `pressBank` (which
    // returns before sending) and the program selection therefore show state without sending it.
    RefreshGuard guard(session_);
    strip_.programList()->setCurrentRow(row);
    const int b = session_.Mix.MixChannel[row][kBankField];
    // A stored bank outside 0 to 4 leaves the buttons and list as they were.
    if (b >= 0 && b <= 4) pressBank(b);
    selectProgramQuietly(session_.Mix.MixChannel[row][kProgramField]);
}

void ProgramSelectWindow::pressBank(int b)
{
    if (b < 0 || b >= int(bank.size())) return;
    for (int i = 0; i < int(bank.size()); ++i) bank[i]->setChecked(i == b);

    const int ch = session_.CurrentChannel;
    {
        RefreshGuard guard(session_);  // filling the list must not count as a choice
        prglist->clear();
        // The bank is written into the mix even during a refresh; only the send further down waits
        // until the refresh ends.
        session_.Mix.MixChannel[ch][kBankField] = static_cast<std::int16_t>(b);
        for (const std::string& entry : names_.programBank(b)) prglist->addItem(DisplayName(entry));
    }
    entryWidth_ = entryColumnWidth();  // user-bank names read since may be wider
    layoutControls();
    strip_.setBankText(ch, DisplayName(BankName(b)));
    // Under a refresh this stops before sending. Callers such as `chooseChannel` and `restore`
    // select the program themselves.
    if (session_.refreshing()) return;

    senders_.SetMixParam(ch, kBankField, b);
    // Re-selects the channel's stored program row in the new bank, quietly, and copies its text to
    // the strip.
    selectProgramQuietly(session_.Mix.MixChannel[ch][kProgramField]);
    if (QListWidgetItem* item = prglist->currentItem()) strip_.setProgramText(ch, item->text());
}

void ProgramSelectWindow::programClicked(int index)
{
    // Rows outside the list are ignored. This includes the restore point's program when the
    // restored bank's list is shorter.
    if (session_.refreshing() || index < 0 || index >= prglist->count()) return;
    const int ch = session_.CurrentChannel;
    strip_.setProgramText(ch, prglist->item(index)->text());
    const int b = session_.Mix.MixChannel[ch][kBankField];
    if (b >= 0 && b <= 4) strip_.setBankText(ch, DisplayName(BankName(b)));
    // Sends the bank as stored, even a value outside 0 to 4 whose name is not shown, and always
    // sends it before the program.
    senders_.SetMixParam(ch, kBankField, b);
    senders_.SetMixParam(ch, kProgramField, index);
}

void ProgramSelectWindow::restore()
{
    // Before any restore point has been taken, `channel` is -1 and nothing happens.
    if (session_.refreshing() || restore_.channel < 0) return;
    if (restore_.channel != session_.CurrentChannel) {
        fschan->setCurrentIndex(restore_.channel);
        chooseChannel(restore_.channel);
    }
    {
        // `pressBank` runs under a guard, so it only redraws the bank. The bank is sent once,
        // together with the program, by `programClicked` below.
        RefreshGuard guard(session_);
        if (restore_.bank >= 0 && restore_.bank <= 4) pressBank(restore_.bank);
    }
    selectProgramQuietly(restore_.program);
    programClicked(restore_.program);
}

// The close is accepted, which hides the window, and the strip gets the same `done` that the Done
// button sends.
void ProgramSelectWindow::closeEvent(QCloseEvent* e)
{
    // The title bar's close button is "Done" as well.
    e->accept();
    emit done(session_.CurrentChannel);
}

void ProgramSelectWindow::finish()
{
    hide();
    emit done(session_.CurrentChannel);
}

bool ProgramSelectWindow::handleKey(QKeyEvent* e, bool down)
{
    // Only Escape's press closes the window; its release falls through to the default and is
    // swallowed.
    if (down && e->key() == Qt::Key_Escape) {
        finish();
        return true;
    }
    // The player's filter has taken its keys already. Typed characters are swallowed; only
    // navigation keys still move through the list.
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return true;
    }
}

void ProgramSelectWindow::keyPressEvent(QKeyEvent* e)
{
    handleKey(e, true);
}

void ProgramSelectWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Auto-repeated releases are skipped, so a held key runs `handleKey` for its release only
    // once.
    if (!e->isAutoRepeat()) handleKey(e, false);
}

bool ProgramSelectWindow::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == prglist || watched == fschan) &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Auto-repeated releases are eaten here. Repeated presses still pass through `handleKey`,
        // so holding an arrow keeps moving the selection.
        if (ke->isAutoRepeat() && e->type() == QEvent::KeyRelease) return true;
        return handleKey(ke, e->type() == QEvent::KeyPress);
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace tonesmith
