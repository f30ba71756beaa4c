/*
 * Shows the dump-all manager's three slot lists and a dialog that sends them to the module.
 * DumpAllWindow builds a File menu, a toolbar whose actions trigger the menu's, and three frames,
 * each with Load, Save and Dump buttons over a DropList. Every command goes through guarded, so
 * nothing runs while the chained receive is busy. The manager's listsChanged rebuilds the lists,
 * and the user banks' dumpAllStepDone restarts a 100 ms single-shot timer that moves DumpAllStep
 * on. BankTransferWindow is made once with its BankTransmit, opened with a send tag, and enables
 * its buttons by whether the transmit runs.
 */
#include "transfer/dumpall_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include "midi/midi_link.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "transfer/bank_receive_window.h"
#include "transfer/user_banks.h"
#include "widgets/bring_to_front.h"
#include "widgets/help_key.h"
#include "widgets/panel_label.h"
#include "widgets/toolbar_icons.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

namespace {

// Index i serves all three arrays: frames_, lists_ and the per-frame name tables below all use
// this order (program, effects, mix).
constexpr std::array<RecordKind, 3> kKinds{RecordKind::Program, RecordKind::Effects, RecordKind::Mix};
// Values are twips. Frame i starts at 120 + i*(4050+120), so frame 2 starts at 8460 twips.
constexpr int kFrameLeft = 120, kFrameTop = 120, kFrameWidth = 4050, kFrameGap = 120;
constexpr int kListTop = 780, kStatusHeight = 360;

// Returns the first local file among the dragged URLs. It skips non-local URLs and returns empty
// for null data or no URLs.
QString FirstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

}  // namespace

// ---- the drop list ----------------------------------------------------------------------------

DropList::DropList(QWidget* parent) : QListWidget(parent)
{
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// A drag is accepted only when it carries a local file. Both enter and move check this, so only
// such drops reach dropEvent.
void DropList::dragEnterEvent(QDragEnterEvent* e)
{
    if (!FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void DropList::dragMoveEvent(QDragMoveEvent* e)
{
    if (!FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

// The path is read again here, and a drop with no local file is left unaccepted and emits nothing.
void DropList::dropEvent(QDropEvent* e)
{
    const QString path = FirstLocalFile(e->mimeData());
    if (path.isEmpty())
        return;
    e->acceptProposedAction();
    emit fileDropped(path);
}

// The base handler runs first, so the pressed item is already selected when pressed is emitted.
void DropList::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    emit pressed();
}

// ---- the manager window -----------------------------------------------------------------------

DumpAllWindow::DumpAllWindow(Session& session, MidiLink& link, UserBanks& banks, QWidget* parent)
    : QMainWindow(parent, Qt::Window), s_(session), link_(link), banks_(banks), manager_(session, this)
{
    setObjectName(QStringLiteral("DumpAll"));
    setWindowTitle(QStringLiteral("OX Dump ALL Sysex Manager"));
    // The pause between chained receive steps. It is single-shot so that each step restarts it
    // only after dumpAllStepDone.
    stepTimer_.setSingleShot(true);
    stepTimer_.setInterval(100);
    connect(&stepTimer_, &QTimer::timeout, this, &DumpAllWindow::stepTick);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // Every menu command is wrapped in guarded, so all of them do nothing while the manager is
    // busy.
    auto entry = [this, file](const char* name, const char* text, std::function<void()> command,
                              QKeySequence key = {}) {
        QAction* a = file->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, command] { guarded(command); });
        return a;
    };
    entry("mnuOpen", "&Open Dump All Sysex File", [this] { manager_.LoadTOLib(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    // The file search hands the current found file to the same loader as a dropped one.
    QAction* search = entry("mnuSearch", "Search...", [this] {
        // Without an installed file search the command does nothing, and the action is disabled
        // just below.
        if (!s_.Librarian.fileSearch) return;
        FileSearchRequest request;
        request.tag = QStringLiteral("DUMPALL");
        request.patterns = {QStringLiteral("*._qs OX File"), QStringLiteral("*.syx SYSEX")};
        // A found file goes to the same loader as a file dropped on a list, and its result is
        // returned to the search.
        request.loadToLib = [this](const QString& path) { return manager_.DragDrop_All(path); };
        s_.Librarian.fileSearch(this, request);
    });
    search->setEnabled(static_cast<bool>(s_.Librarian.fileSearch));
    save_all_ = entry("mnuSave", "&Save Dump All Sysex File", [this] { manager_.saveDumpAll(); },
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    send_all_ = entry("mnuSend", "Send DumpAll to Orvolux", [this] { openTransfer(QStringLiteral("DumpAllPFM")); });
    entry("mnuReceive", "Receive DumpAll from  Orvolux", [this] { receiveAll(); });
    entry("mnuLoadGlobal", "Load Global Data from File", [this] { manager_.loadGlobalDialog(); });
    file->addSeparator();
    // Escape itself is handled by keyPressEvent; the key name here is only part of the label.
    entry("mnuExit", "E&xit                     Esc", [this] { hide(); });
    // Enabled states are recomputed each time the menu opens.
    connect(file, &QMenu::aboutToShow, this, &DumpAllWindow::updateControls);

    Toolbar1_ = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1_->setMovable(false);
    // A toolbar action only triggers the matching menu action, so it shares that action's guard
    // and command.
    auto tool = [this](const char* key, const char* icon, const char* tip, QAction* same) {
        QAction* a = Toolbar1_->addAction(ToolbarIcon(QString::fromLatin1(icon)), QString::fromLatin1(tip));
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromLatin1(tip));
        connect(a, &QAction::triggered, same, &QAction::trigger);
    };
    // findChild finds the menu actions by the object names set in entry, so the menu must be built
    // first.
    tool("loadall", "openfile", "Load Dump All", findChild<QAction*>(QStringLiteral("mnuOpen")));
    tool("saveall", "savefile", "Save Dump All", save_all_);
    tool("receiveall", "receive", "Receive User Banks", findChild<QAction*>(QStringLiteral("mnuReceive")));
    tool("transmitall", "transmit", "Transmit User Banks", send_all_);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("DumpAllBody"));
    setCentralWidget(central);
    const char* frameTitles[] = {"Program Bank", "Effect Bank", "Mix Bank"};
    const char* loadNames[] = {"SSCommand2", "SSCommand3", "SSCommand6"};
    const char* saveNames[] = {"comsavpr", "comsavfx", "comsavmx"};
    const char* dumpNames[] = {"dmpr", "dmfx", "dmmx"};
    const char* tags[] = {"DumpAllP", "DumpAllF", "DumpAllM"};
    for (int i = 0; i < 3; ++i) {
        const RecordKind kind = kKinds[static_cast<std::size_t>(i)];
        auto* frame = new QGroupBox(QString::fromLatin1(frameTitles[i]), central);
        frame->setObjectName(QStringLiteral("Frame_%1").arg(i));
        frames_[static_cast<std::size_t>(i)] = frame;
        auto button = [frame](const char* name, const char* text, int left) {
            auto* b = new QPushButton(QString::fromLatin1(text), frame);
            b->setObjectName(QString::fromLatin1(name));
            // Load, Save and Dump sit side by side at 60, 1395 and 2730 twips, each 1260 twips
            // wide.
            b->setGeometry(twips::rect(left, 300, 1260, 375));
            b->setAutoDefault(false);
            return b;
        };
        load_[static_cast<std::size_t>(i)] = button(loadNames[i], "Load Bank", 60);
        save_[static_cast<std::size_t>(i)] = button(saveNames[i], "Save As Bank", 1395);
        dump_[static_cast<std::size_t>(i)] = button(dumpNames[i], "Dump to OX", 2730);
        auto* list = new DropList(frame);
        list->setObjectName(QStringLiteral("List%1").arg(i + 1));
        lists_[static_cast<std::size_t>(i)] = list;
        connect(load_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, kind] { guarded([this, kind] { manager_.loadBankDialog(kind); }); });
        connect(save_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, kind] { guarded([this, kind] { manager_.saveAsBank(kind); }); });
        const QString tag = QString::fromLatin1(tags[i]);
        connect(dump_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, tag] { guarded([this, tag] { openTransfer(tag); }); });
        connect(list, &DropList::fileDropped, this, [this, kind](const QString& path) {
            guarded([this, kind, path] {
                // The file's size alone decides: a file of exactly kDumpAllLength bytes loads as a
                // dump-all whichever frame received it. Any other size goes to that frame's bank
                // loader.
                if (QFileInfo(path).size() == static_cast<qint64>(kDumpAllLength))
                    manager_.DragDrop_All(path);
                else if (kind == RecordKind::Program)
                    manager_.DragDrop_Prg(path);
                else if (kind == RecordKind::Effects)
                    manager_.DragDrop_Fx(path);
                else
                    manager_.DragDrop_Mix(path);
            });
        });
        connect(list, &DropList::pressed, this, [this, kind] {
            guarded([this, kind] {
                // Pressing a list puts that kind's tag in the status bar, with native separators
                // and a trailing space.
                StatB_->setText(QDir::toNativeSeparators(manager_.tag(kind)) + QLatin1Char(' '));
                updateControls();
            });
        });
    }
    StatB_ = new widgets::PanelLabel(QString(), central);
    StatB_->setObjectName(QStringLiteral("StatB"));
    StatB_->setBevel(widgets::PanelLabel::Bevel::Sunken);
    StatB_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(&manager_, &DumpAllManager::listsChanged, this, &DumpAllWindow::refreshLists);
    connect(&manager_, &DumpAllManager::statusText, StatB_, &widgets::PanelLabel::setText);
    // Each finished receive step starts the pause timer, and stepTick then asks for the next step.
    connect(&banks_, &UserBanks::dumpAllStepDone, this, [this](int) { stepTimer_.start(); });

    // Manager messages are emitted through the session's messageToShow signal.
    manager_.seams.showMessage = [this](const QString& text) { emit s_.messageToShow(text); };
    // The receive window is created on first use, parented to this window, and reused after that.
    openReceive = [this] {
        if (!receive_) {
            receive_ = new BankReceiveWindow(s_, banks_, this);
        }
        receive_->open(BankReceiveWindow::kDumpAll);
    };

    // 120 + 3*(4050+120) = 12630 twips: all three frames plus the left margin.
    const int width = kFrameLeft + 3 * (kFrameWidth + kFrameGap);
    InstallPlayerKeys(this, s_);
    resize(twips::toPx(width), twips::toPx(7200));
    setMinimumSize(twips::toPx(width), twips::toPx(4200));
    refreshLists();
}

// Busy covers DumpAllStep 1..4. During that time menu, button, drop and press commands are all
// dropped, not queued.
void DumpAllWindow::guarded(const std::function<void()>& command)
{
    if (manager_.busy())
        return;
    command();
}

void DumpAllWindow::open()
{
    BringToFront(this);
}

bool DumpAllWindow::PRE_LOAD_ALL(const QString& path) { return manager_.PRE_LOAD_ALL(path); }

void DumpAllWindow::receiveAll()
{
    if (openReceive)
        openReceive();
}

// DumpAllStep is incremented on each tick: 2 asks for the mix bank, 3 the effects bank, 4 the
// global data, and 5 loads the lists from the user banks. Any other value after the increment (for
// example 1 from 0, or 6 from 5) is parked at 5.
void DumpAllWindow::stepTick()
{
    stepTimer_.stop();
    switch (++banks_.DumpAllStep) {
    case 2: banks_.ReceiveMixBank(); break;
    case 3: banks_.ReceiveEffectsBank(); break;
    case 4: banks_.ReceiveGlobalData(); break;
    case 5: manager_.fillFromUserBanks(); break;
    default: banks_.DumpAllStep = 5; break;  // idle to the busy guard
    }
}

// The transmit is parented to this window and created together with the transfer dialog, which
// holds it by reference.
void DumpAllWindow::openTransfer(const QString& tag)
{
    if (!transfer_) {
        auto* transmit = new BankTransmit(s_, link_, manager_, this);
        transmit->setObjectName(QStringLiteral("BankTransmit"));
        transfer_ = new BankTransferWindow(s_, *transmit, this);
    }
    transfer_->open(tag);
}

// All three lists are cleared and refilled from the manager's entries.
void DumpAllWindow::refreshLists()
{
    for (std::size_t i = 0; i < 3; ++i) {
        lists_[i]->clear();
        lists_[i]->addItems(manager_.entries(kKinds[i]));
    }
    updateControls();
}

// Save and Dump in a frame need that frame's list to be full. The whole-set save and send need all
// three lists full. Null actions are skipped.
void DumpAllWindow::updateControls()
{
    for (std::size_t i = 0; i < 3; ++i) {
        const bool full = manager_.full(kKinds[i]);
        save_[i]->setEnabled(full);
        dump_[i]->setEnabled(full);
    }
    for (QAction* a : {save_all_, send_all_, findChild<QAction*>(QStringLiteral("saveall")),
                       findChild<QAction*>(QStringLiteral("transmitall"))})
        if (a) a->setEnabled(manager_.allFull());
}

void DumpAllWindow::layoutFrames()
{
    QWidget* body = centralWidget();
    const int frameTopInWindow = body->geometry().top() + twips::toPx(kFrameTop);
    // A frame is at least 1500 twips tall and leaves 1200 twips below it for the status bar.
    const int frameHeight = std::max(twips::toPx(1500), height() - frameTopInWindow - twips::toPx(1200));
    for (std::size_t i = 0; i < 3; ++i) {
        const int left = kFrameLeft + static_cast<int>(i) * (kFrameWidth + kFrameGap);
        frames_[i]->setGeometry(twips::toPx(left), twips::toPx(kFrameTop), twips::toPx(kFrameWidth), frameHeight);
        // Each list is inset 60 twips inside its frame, starting at 780 twips, below the button
        // row.
        lists_[i]->setGeometry(twips::toPx(60), twips::toPx(kListTop), twips::toPx(kFrameWidth - 120),
                               frameHeight - twips::toPx(kListTop) - twips::toPx(60));
    }
    // The status bar spans the body's width less both margins and sits 60 twips above its bottom.
    StatB_->setGeometry(twips::toPx(kFrameLeft), body->height() - twips::toPx(kStatusHeight + 60),
                        body->width() - twips::toPx(2 * kFrameLeft), twips::toPx(kStatusHeight));
}

void DumpAllWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutFrames();
}

void DumpAllWindow::closeEvent(QCloseEvent* e)
{
    // The lists live as long as the editor: closing only hides.
    e->ignore();
    hide();
}

void DumpAllWindow::mousePressEvent(QMouseEvent* e)
{
    QMainWindow::mousePressEvent(e);
    // A click on the window background reloads all three lists from the in-memory user banks,
    // unless busy.
    guarded([this] { manager_.fillFromUserBanks(); });
}

void DumpAllWindow::keyPressEvent(QKeyEvent* e)
{
    // The player's filter has taken its keys already.
    if (e->key() == Qt::Key_Escape)
        hide();
    // Every key is accepted here, so none reaches the parent window.
    e->accept();
}

// ---- the transfer window ----------------------------------------------------------------------

BankTransferWindow::BankTransferWindow(Session& session, BankTransmit& transmit, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      transmit_(transmit),
      Panel_(new widgets::PanelLabel(QStringLiteral("TRANSMIT USER BANK DATA"), this)),
      ProgressBar_(new QProgressBar(this)),
      StaText_(new widgets::PanelLabel(QString(), this)),
      SStart_(new QPushButton(QStringLiteral("Start"), this)),
      SSCancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      SSExit_(new QPushButton(QStringLiteral("Exit"), this))
{
    setObjectName(QStringLiteral("OXTran"));
    InstallHelpKey(this, session);
    setWindowTitle(QStringLiteral("ToneSmith"));
    setFixedSize(twips::size(5400, 3600));
    Panel_->setObjectName(QStringLiteral("Panel"));
    Panel_->setGeometry(twips::rect(150, 120, 5100, 420));
    Panel_->setBevel(widgets::PanelLabel::Bevel::Raised);
    const char* texts[] = {"Programs, Mixes and Effects Bank", "Program Bank Data", "Effect Bank Data", "Mix Bank Data"};
    // Box 0 is the all-banks set and boxes 1 to 3 are program, effect and mix, matching the box
    // index chosen in open.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(texts[i]), this);
        box->setObjectName(QStringLiteral("CheckMidi_%1").arg(i));
        box->setGeometry(twips::rect(450, 660 + i * 330, 4500, 300));
        CheckMidi_[static_cast<std::size_t>(i)] = box;
        connect(box, &QCheckBox::clicked, this, [this, i] { tick(i); });
    }
    CheckMidi_[0]->setChecked(true);
    ProgressBar_->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar_->setGeometry(twips::rect(150, 2040, 5100, 270));
    ProgressBar_->setTextVisible(false);
    // This is only the initial range; progressStarted sets the real maximum for each send.
    ProgressBar_->setRange(0, 127);
    StaText_->setObjectName(QStringLiteral("StaText"));
    StaText_->setGeometry(twips::rect(150, 2400, 5100, 360));
    StaText_->setBevel(widgets::PanelLabel::Bevel::Sunken);
    StaText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SStart_->setObjectName(QStringLiteral("SStart"));
    SSCancel_->setObjectName(QStringLiteral("SSCancel"));
    SSExit_->setObjectName(QStringLiteral("SSExit"));
    SStart_->setGeometry(twips::rect(600, 3000, 1200, 375));
    SSCancel_->setGeometry(twips::rect(2100, 3000, 1200, 375));
    SSExit_->setGeometry(twips::rect(3600, 3000, 1200, 375));
    for (QPushButton* b : {SStart_, SSCancel_, SSExit_}) b->setAutoDefault(false);

    connect(SStart_, &QPushButton::clicked, this, &BankTransferWindow::start);
    // Cancel goes straight to the transmit, which stops before its next record.
    connect(SSCancel_, &QPushButton::clicked, &transmit_, &BankTransmit::cancel);
    // Exit does nothing while a send runs.
    connect(SSExit_, &QPushButton::clicked, this, [this] {
        if (!transmit_.running())
            hide();
    });
    connect(&transmit_, &BankTransmit::progressStarted, ProgressBar_, [this](int maximum) { ProgressBar_->setRange(0, maximum); });
    connect(&transmit_, &BankTransmit::progressChanged, ProgressBar_, &QProgressBar::setValue);
    connect(&transmit_, &BankTransmit::statusText, StaText_, [this](const QString& text) {
        // Non-empty status text gets a leading space; empty text clears the panel.
        StaText_->setText(text.isEmpty() ? text : QLatin1Char(' ') + text);
    });
    connect(&transmit_, &BankTransmit::finished, this, [this](bool) {
        // Restores the busy cursor that start sets only when the send actually began.
        QApplication::restoreOverrideCursor();
        updateControls();
    });
    updateControls();
}

void BankTransferWindow::open(const QString& tag)
{
    tag_ = tag;
    // "DumpAllF" gives box 2. "DumpAllPFM" and any unknown tag give box 0.
    const int box = tag == QLatin1String("DumpAllP") ? 1 : tag == QLatin1String("DumpAllF") ? 2 : tag == QLatin1String("DumpAllM") ? 3 : 0;
    // ticking_ stops tick from reacting while the boxes are set here.
    ticking_ = true;
    for (std::size_t i = 0; i < 4; ++i) {
        // Only the tag's box is enabled and checked, so the dialog cannot pick a different set.
        // Start always sends tag_.
        CheckMidi_[i]->setEnabled(static_cast<int>(i) == box);
        CheckMidi_[i]->setChecked(static_cast<int>(i) == box);
    }
    ticking_ = false;
    selected_ = box;
    StaText_->setText(QString());
    ProgressBar_->setValue(0);
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr)
        CentreOn(*this, screen->availableGeometry());
    ShowRaised(this);
    updateControls();
}

// Makes the four boxes act as one choice: clicking one unchecks the other three.
void BankTransferWindow::tick(int box)
{
    if (ticking_)
        return;
    ticking_ = true;
    for (std::size_t i = 0; i < 4; ++i) CheckMidi_[i]->setChecked(static_cast<int>(i) == box);
    selected_ = box;
    ticking_ = false;
}

void BankTransferWindow::start()
{
    if (transmit_.running())
        return;
    // The transmit checks the set first; on failure nothing is sent and its status says why.
    if (transmit_.start(tag_))
        QApplication::setOverrideCursor(Qt::BusyCursor);
    updateControls();
}

// Escape or the close button cancels a running send instead of hiding. A second press hides the
// dialog only once the send has stopped.
void BankTransferWindow::reject()
{
    if (transmit_.running()) {
        transmit_.cancel();
        return;
    }
    hide();
}

// Start and Exit are usable only when idle, and Cancel only while sending.
void BankTransferWindow::updateControls()
{
    const bool sending = transmit_.running();
    SStart_->setEnabled(!sending);
    SSExit_->setEnabled(!sending);
    SSCancel_->setEnabled(sending);
}

}  // namespace tonesmith
