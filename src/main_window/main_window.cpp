/*
 * Builds the editor's main window and ties its menus, toolbar, channel panel, strips and status
 * panels to MainCommands and the shared Session. Entries that open other windows start disabled.
 * registerWindow supplies their opener later and enables the menu entry, toolbar button and
 * library button that carry the same key. load runs the start-up steps in order: placement, model,
 * the module conversation in talkToModule, then a command-line file. The channel box, the tab bar
 * and the session's current channel are kept in step. Signals are blocked where one control moves
 * another, so no handler runs twice. An application-wide filter swallows this window's typed keys,
 * and the close handler settles unsaved work before writing settings.
 */
#include "main_window/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "codec/program_layout.h"
#include "codec/sysex_message.h"
#include "main_window/main_commands.h"
#include "main_window/small_windows.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/receive_dispatcher.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/placement.h"
#include "widgets/toolbar_icons.h"
#include "widgets/twips.h"
#include "widgets/unsaved_changes.h"

namespace tonesmith {

namespace {

// Caption i stands for model number i + 2, which is the number mnuQS and the stored setting use.
const char* const kModelCaptions[3] = {"Orvolux", "Orvalto", "Orvundo"};

// What this window shows: its Undo takes back whichever of the two changed last.
constexpr HistoryBuffers kShownBuffers {HistoryBuffer::Program, HistoryBuffer::Mix};

int storedModel(const Session& s)
{
    // A setting that does not start with digits reads as 0, which load treats like any other model
    // that is not 2.
    return std::atoi(s.Settings.ModelChoice.c_str());
}

}  // namespace

MainWindow::MainWindow(Session& session, MainCommands& commands, QWidget* parent)
    : QMainWindow(parent), session_(session), commands_(commands)
{
    // Menus come first because the toolbar finds their entries by object name. The central widget
    // comes before the status bar, which goes into its layout.
    setObjectName(QStringLiteral("oxmain"));
    setWindowTitle(QStringLiteral("Orvolux Editor"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildMenus();
    buildToolbar();
    buildCentral();
    buildStatusBar();
    // The width limit is also enforced again in resizeEvent.
    setMaximumWidth(twips::toPx(kMaxWidthTwips));
    resize(twips::toPx(kMaxWidthTwips), twips::toPx(9000));
    // The filter sits on the application, so key events of every widget pass through eventFilter;
    // the destructor removes it.
    qApp->installEventFilter(this);
    // The player's keys are taken before this window's own filter swallows the rest.
    InstallPlayerKeys(this, session_);
    // After the player's key filter, so the history keys are taken before the player sees them.
    InstallEditShortcuts(this, session_, kShownBuffers);
    // History and Compare may be null; the edit entries are then only set once, below, and stay
    // disabled.
    if (session_.History)
        connect(session_.History, &EditHistory::changed, this, [this] { updateEditEntries(); });
    if (session_.Compare)
        connect(session_.Compare, &CompareMode::changed, this, [this] { updateEditEntries(); });
    // What compare may do depends on the channel's stored dump.
    connect(&session_, &Session::programDecoded, this, [this] { updateEditEntries(); });
    connect(&session_, &Session::programDumpAccepted, this, [this] { updateEditEntries(); });
    updateEditEntries();

    // Panel 2 is the free message panel; panel 1 shows the globals and panel 0 the compare marker.
    connect(&session_, &Session::statusText, this, [this](const QString& t) { setStatus(2, t); });
    // A later message stays; only the failure itself goes.
    connect(&session_, &Session::statusWithdrawn, this, [this](const QString& t) {
        // The panel is cleared only while it still shows the withdrawn text.
        if (statusText(2) == t) setStatus(2, QString());
    });
    // F1 in any window of this session comes here.
    connect(&session_, &Session::helpRequested, this, &MainWindow::showHelpFor);
    connect(&session_, &Session::globalsChanged, this,
            [this] { setStatus(1, GlobalStatusText(session_.Globals)); });
    connect(&session_, &Session::mixDecoded, this,
            [this] { setMixName(DisplayName(NameText(session_.Mix.MixName))); });
    connect(&commands_, &MainCommands::programNameChanged, this, &MainWindow::setProgramRowName);
    connect(&session_, &Session::portsChanged, this, &MainWindow::portsChanged);
    // Only the request's opcode and number are used; the message text is dropped.
    connect(&session_, &Session::requestTimedOut, this,
            [this](int op, int number, const QString&) { requestTimedOut(op, number); });
    connect(&commands_, &MainCommands::programStripShown, this, [this] {
        if (programStrip_) programStrip_->setVisible(true);
    });
}

MainWindow::~MainWindow()
{
    // The application outlives this window, so the filter must go or events would still be sent to
    // it after destruction.
    qApp->removeEventFilter(this);
}

QAction* MainWindow::addEntry(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    // The object name is what findChild uses to tie toolbar buttons to their menu entry.
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
    }
    return a;
}

QAction* MainWindow::addWindowEntry(QMenu* menu, const QString& name, const QString& caption, const QString& key,
                                const QKeySequence& shortcut)
{
    auto* a = addEntry(menu, name, caption, shortcut);
    // A window entry stays disabled until registerWindow gives it an opener.
    a->setEnabled(false);
    windowActions_[key] = a;
    // The opener is looked up when the entry fires, so a later registerWindow replaces it without
    // reconnecting.
    connect(a, &QAction::triggered, this, [this, key] {
        auto it = windowOpeners_.find(key);
        if (it != windowOpeners_.end() && it->second) it->second();
    });
    return a;
}

void MainWindow::registerWindow(const QString& key, std::function<void()> open)
{
    windowOpeners_[key] = std::move(open);
    enableEntries(key);
}

// Enables every control for the key: the menu entry, toolbar actions and push buttons whose
// windowKey property matches.
void MainWindow::enableEntries(const QString& key)
{
    if (auto it = windowActions_.find(key); it != windowActions_.end()) it->second->setEnabled(true);
    if (Toolbar1) {
        for (QAction* a : Toolbar1->actions())
            if (a->property("windowKey").toString() == key) a->setEnabled(true);
    }
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("windowKey").toString() == key) b->setEnabled(true);
}

QAction* MainWindow::actionFor(const QString& key) const
{
    auto it = windowActions_.find(key);
    // Unknown keys give null.
    return it == windowActions_.end() ? nullptr : it->second;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    buildFileMenu(bar);
    buildEditMenu(bar);
    buildMixesMenu(bar);
    buildProgramsMenu(bar);
    buildEffectMenu(bar);
    buildMidiMenu(bar);
    buildOptionsMenu(bar);
    buildModelMenu(bar);
    buildWindowsMenu(bar);
    buildHelpMenu(bar);
}

void MainWindow::buildFileMenu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addWindowEntry(file, "mnuDumpAll", "OX Dump ALL Sysex Manager", window_key::DumpAll, QKeySequence("Ctrl+Q"));
    addWindowEntry(file, "mnuMixLoader", "Mix Loader", window_key::MixLoader);
    addWindowEntry(file, "mnuPatchView", "Patch View and Print", window_key::PatchView, QKeySequence("Ctrl+P"));
    addWindowEntry(file, "mnuOrganize", "&Organize OX Banks", window_key::Organize);
    addWindowEntry(file, "mnuMixLib", "Mix Librarian", window_key::MixLibrary);
    addWindowEntry(file, "mnuPrgLib", "Program Librarian", window_key::ProgramLibrary);
    addWindowEntry(file, "mnuFxLib", "Effect Librarian", window_key::EffectLibrary);
    file->addSeparator();
    // Exit goes through close, so closeEvent's unsaved-work questions and settings write run as
    // for any close.
    connect(addEntry(file, "mnuExit", "E&xit"), &QAction::triggered, this, &QWidget::close);
}

void MainWindow::buildMixesMenu(QMenuBar* bar)
{
    mixesMenu_ = bar->addMenu(QStringLiteral("&Mixes"));
    mixesMenu_->setObjectName(QStringLiteral("mnuMixes"));
    mixCopy_ = addEntry(mixesMenu_, "mnuMixCopy", "&Copy ");
    connect(mixCopy_, &QAction::triggered, this, [this] {
        // The paste caption names the mix at the moment of copying and changes only when a copy
        // succeeds.
        if (commands_.copyMix()) mixPaste_->setText(QStringLiteral("&Paste ") + commands_.mixName());
    });
    mixPaste_ = addEntry(mixesMenu_, "mnuMixPaste", "&Paste");
    connect(mixPaste_, &QAction::triggered, this, [this] { commands_.pasteMix(); });
    connect(addEntry(mixesMenu_, "mnuMixReceive", "&Receive Current Mix"), &QAction::triggered, this,
            [this] { commands_.receiveMix(); });
    mixTransmit_ = addEntry(mixesMenu_, "mnuMixTransmit", "&Transmit Current Mix");
    connect(mixTransmit_, &QAction::triggered, this, [this] { commands_.transmitMix(); });
    addWindowEntry(mixesMenu_, "mnuMixWrite", "&Write Current Mix", window_key::WriteMix);
    connect(addEntry(mixesMenu_, "mnuMixInit", "&Initialize Mix"), &QAction::triggered, this, [this] {
        // The wait cursor is restored right after, as initializeMix returns once its steps have
        // run.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        commands_.initializeMix();
        QApplication::restoreOverrideCursor();
    });
    connect(addEntry(mixesMenu_, "mnuMixSave", "&Save Current Mix"),
            &QAction::triggered, this, [this] { commands_.saveMix(); });
    addWindowEntry(mixesMenu_, "mnuMixLoad", "&Load Mix From Disk", window_key::LoadMix);
    // Copy, paste and transmit are enabled from the state when the menu opens, not kept current
    // between openings.
    connect(mixesMenu_, &QMenu::aboutToShow, this, &MainWindow::adjustMixesMenu);
}

void MainWindow::buildProgramsMenu(QMenuBar* bar)
{
    programsMenu_ = bar->addMenu(QStringLiteral("&Programs"));
    programsMenu_->setObjectName(QStringLiteral("mnuPrograms"));
    prgCopy_ = addEntry(programsMenu_, "mnuPrgCopy", "&Copy");
    connect(prgCopy_, &QAction::triggered, this, [this] {
        if (commands_.copyProgram())
            prgPaste_->setText(QStringLiteral("&Paste ") + programRowName(session_.CurrentChannel));
    });
    prgPaste_ = addEntry(programsMenu_, "mnuPrgPaste", "&Paste");
    connect(prgPaste_, &QAction::triggered, this, [this] { commands_.pasteProgram(); });
    connect(addEntry(programsMenu_, "mnuPrgReceive", "&Receive Current Program"), &QAction::triggered, this,
            [this] { Soundnam_Click(Soundnam->currentIndex()); });
    prgTransmit_ = addEntry(programsMenu_, "mnuPrgTransmit", "&Transmit Current Program");
    connect(prgTransmit_, &QAction::triggered, this, [this] { commands_.transmitProgram(); });
    addWindowEntry(programsMenu_, "mnuPrgWrite", "&Write Current Program", window_key::WriteProgram);
    connect(addEntry(programsMenu_, "mnuPrgInit", "&Initialize Current Program"), &QAction::triggered, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        commands_.initializeProgram();
        const int ch = session_.CurrentChannel;
        // programNameChanged from initializeProgram has already reached setProgramRowName through
        // the constructor's connection, so the row text read here is the new name.
        emit programListTextChanged(ch, programRowName(ch));
        QApplication::restoreOverrideCursor();
    });
    connect(addEntry(programsMenu_, "mnuPrgSave", "&Save Current Program"),
            &QAction::triggered, this, [this] {
        // Nothing chosen in the box means the current channel, not channel -1.
        const int row = Soundnam->currentIndex();
        commands_.saveProgram(row >= 0 ? row : session_.CurrentChannel);
    });
    // Single program files are loaded through the library and file windows.
    addEntry(programsMenu_, "mnuPrgLoad", "&Load Program To Disk")->setEnabled(false);
    programsMenu_->addSeparator();
    addWindowEntry(programsMenu_, "mnuModulation", "&Modulation", window_key::Modulation);
    const QString soundKeys[4] = {window_key::EditSound1, window_key::EditSound2, window_key::EditSound3,
                                  window_key::EditSound4};
    for (int i = 0; i < 4; ++i)
        addWindowEntry(programsMenu_, QStringLiteral("mnuEditSound_%1").arg(i + 1),
                       QStringLiteral("Edit Sound &%1").arg(i + 1), soundKeys[i],
                       QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_F1 + i)));
    addWindowEntry(programsMenu_, "mnuSoundLib", "&Sound Library", window_key::SoundLibrary,
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));
    connect(programsMenu_, &QMenu::aboutToShow, this, &MainWindow::adjustProgramsMenu);
}

void MainWindow::buildEffectMenu(QMenuBar* bar)
{
    effectMenu_ = bar->addMenu(QStringLiteral("E&ffect"));
    effectMenu_->setObjectName(QStringLiteral("mnuEffect"));
    addWindowEntry(effectMenu_, "mnuFxEditor", "&Effect Editor", window_key::EffectEditor);
    connect(addEntry(effectMenu_, "mnuFxCopy", "&Copy Effect"), &QAction::triggered, this,
            [this] { commands_.copyEffect(); });
    fxPaste_ = addEntry(effectMenu_, "mnuFxPaste", "&Paste Effect");
    connect(fxPaste_, &QAction::triggered, this, [this] { commands_.pasteEffect(); });
    addWindowEntry(effectMenu_, "mnuFxWrite", "&Write", window_key::WriteEffect);
    connect(addEntry(effectMenu_, "mnuFxSave", "&Save Current Effect"),
            &QAction::triggered, this, [this] { commands_.saveEffect(); });
    addEntry(effectMenu_, "mnuFxLoad", "&Load Effect")->setEnabled(false);
    connect(effectMenu_, &QMenu::aboutToShow, this, &MainWindow::adjustEffectMenu);
}

void MainWindow::buildMidiMenu(QMenuBar* bar)
{
    QMenu* midi = bar->addMenu(QStringLiteral("M&IDI"));
    midi->setObjectName(QStringLiteral("mnuMidi"));
    addWindowEntry(midi, "mnuMidiSetup", "Midi Setup", window_key::MidiSetup, QKeySequence("Ctrl+M"));
    addWindowEntry(midi, "mnuGlobals", "Global Settings", window_key::Globals, QKeySequence("Ctrl+G"));
    addWindowEntry(midi, "mnuMidiMonitor", "MIDI &Monitor", window_key::MidiMonitor, QKeySequence("Ctrl+Shift+M"));
    connect(addEntry(midi, "mnuLastCom", "Last Command..."), &QAction::triggered, this, [this] {
        // The window is made once and reads the last message each time through the function it is
        // given.
        if (!lastCom_) lastCom_ = new LastSysexWindow([this] { return commands_.lastSent(); }, this);
        BringToFront(lastCom_);
    });
}

void MainWindow::buildOptionsMenu(QMenuBar* bar)
{
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    addWindowEntry(options, "mnuGenetics", "&Genetics", window_key::Genetics);
    addWindowEntry(options, "mnuPiano", "Mouse Piano", window_key::Piano, QKeySequence(Qt::Key_F2));
    addWindowEntry(options, "mnuJoystick", "C.C. Joystick", window_key::Joystick, QKeySequence(Qt::Key_F3));
    addWindowEntry(options, "mnuControllers", "Controllers", window_key::Controllers, QKeySequence(Qt::Key_F4));
    addEntry(options, "mnuPcJoystick", "PC Joystick Activate")->setEnabled(false);
    addWindowEntry(options, "mnuDrumCal", "Drum Machine Calibration", window_key::DrumCalibration);
    addWindowEntry(options, "mnuDMEditor", "DM Editor", window_key::DmEditor);
}

void MainWindow::buildModelMenu(QMenuBar* bar)
{
    QMenu* model = bar->addMenu(QStringLiteral("OX Model"));
    model->setObjectName(QStringLiteral("mnuModel"));
    for (int i = 0; i < 3; ++i) {
        // Object names run mnuQS_2 to mnuQS_4, matching the model numbers.
        QAction* a = addEntry(model, QStringLiteral("mnuQS_%1").arg(i + 2), QString::fromLatin1(kModelCaptions[i]));
        a->setCheckable(true);
        // Only the Orvolux can be edited; the others are offered as they are at first start.
        a->setEnabled(i == 0);
        connect(a, &QAction::triggered, this, [this, i] { mnuQS(i + 2); });
        modelEntries_[i] = a;
    }
}

void MainWindow::buildWindowsMenu(QMenuBar* bar)
{
    QMenu* windows = bar->addMenu(QStringLiteral("&Windows"));
    windows->setObjectName(QStringLiteral("mnuWindows"));
    showTaskBar_ = addEntry(windows, "mnuShowTaskBar", "Show Task Bar");
    showTaskBar_->setCheckable(true);
    showTaskBar_->setChecked(true);
    // The Windows menu toggles the toolbar and the status frame directly.
    connect(showTaskBar_, &QAction::toggled, this, [this](bool on) { Toolbar1->setVisible(on); });
    showStatusBar_ = addEntry(windows, "mnuShowStatusBar", "Show Status Bar");
    showStatusBar_->setCheckable(true);
    showStatusBar_->setChecked(true);
    connect(showStatusBar_, &QAction::toggled, this, [this](bool on) { statusB->setVisible(on); });
}

void MainWindow::buildHelpMenu(QMenuBar* bar)
{
    helpMenu_ = bar->addMenu(QStringLiteral("&Help"));
    helpMenu_->setObjectName(QStringLiteral("mnuHelp"));
    connect(addEntry(helpMenu_, "mnuContents", "&Contents", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
            &MainWindow::showHelp);
    connect(addEntry(helpMenu_, "mnuAbout", "Help &About"), &QAction::triggered, this, [this] {
        // The support window is made on first use and brought forward on each later choice.
        if (!helpr_) helpr_ = new SupportWindow(this);
        helpr_->show();
        helpr_->raise();
        helpr_->activateWindow();
    });
    helpMenu_->addSeparator();
    versionLine_ = addEntry(helpMenu_, "mnuVersion", versionCaption());
    // The version caption is rebuilt each time the Help menu opens.
    connect(helpMenu_, &QMenu::aboutToShow, this, [this] { versionLine_->setText(versionCaption()); });
}

// An empty window name asks the help for its general section.
void MainWindow::showHelp() { showHelpFor(QString()); }

void MainWindow::showHelpFor(const QString& window)
{
    // The help window is made on first use and kept.
    if (!help_) help_ = new HelpWindow(this);
    help_->showSection(session_.HelpFile, window);
}

QString MainWindow::versionCaption()
{
    return QStringLiteral("TONESMITH Ver. %1.%2.%3")
        .arg(TONESMITH_VERSION_MAJOR)
        .arg(TONESMITH_VERSION_MINOR)
        .arg(TONESMITH_VERSION_PATCH);
}

void MainWindow::buildEditMenu(QMenuBar* bar)
{
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    undo_ = addEntry(edit, "mnuUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = addEntry(edit, "mnuRedo", "&Redo");
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The menu shows the keys; the history's key filter takes them, as it does in every window.
    // As window shortcuts they would also fire in the tool windows this window owns (the mix
    // tools), whose Undo is their own buffer's.
    undo_->setShortcutContext(Qt::WidgetShortcut);
    redo_->setShortcutContext(Qt::WidgetShortcut);
    edit->addSeparator();
    compare_ = addEntry(edit, "mnuCompare", "Co&mpare");
    compare_->setCheckable(true);
    connect(undo_, &QAction::triggered, this, [this] {
        // Undo and redo act on program and mix together, taking back whichever changed last.
        if (session_.History) session_.History->undo(kShownBuffers);
    });
    connect(redo_, &QAction::triggered, this, [this] {
        if (session_.History) session_.History->redo(kShownBuffers);
    });
    connect(compare_, &QAction::triggered, this, &MainWindow::switchCompare);
    // The channel may have changed since the last update.
    connect(edit, &QMenu::aboutToShow, this, [this] { updateEditEntries(); });
}

void MainWindow::switchCompare(bool on)
{
    if (session_.Compare) session_.Compare->setOn(on);
    // After a refused switch the tick is set from isOn again.
    updateEditEntries();  // a refused switch takes the tick back
}

void MainWindow::updateEditEntries()
{
    // Before buildEditMenu has run there is nothing to update.
    if (!undo_) return;
    EditHistory* h = session_.History;
    CompareMode* c = session_.Compare;
    const bool comparing = c && c->isOn();
    undo_->setText(h ? h->undoText(kShownBuffers) : QStringLiteral("&Undo"));
    redo_->setText(h ? h->redoText(kShownBuffers) : QStringLiteral("&Redo"));
    undo_->setEnabled(h && h->canUndo(kShownBuffers));
    redo_->setEnabled(h && h->canRedo(kShownBuffers));
    // Compare stays enabled while it is on, so it can be switched off even when no longer
    // available.
    compare_->setEnabled(c && (comparing || c->available()));
    compare_->setChecked(comparing);
    // Removes each single ampersand but keeps one of a doubled pair. Example: "&Undo Edit" gives
    // "Undo Edit" and "A && B" gives "A & B".
    auto plain = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); };
    // The three buttons are set together in buildToolbar, so one check covers them; before that
    // only the menu is updated.
    if (undoButton_) {
        undoButton_->setEnabled(undo_->isEnabled());
        undoButton_->setToolTip(plain(undo_->text()));
        redoButton_->setEnabled(redo_->isEnabled());
        redoButton_->setToolTip(plain(redo_->text()));
        compareButton_->setEnabled(compare_->isEnabled());
        compareButton_->setChecked(comparing);
    }
    const QString compareText = QString::fromLatin1(kCompareStatusText);
    if (comparing)
        setStatus(0, compareText);
    else if (statusText(0) == compareText)
        setStatus(0, QString());
    // The panel may not exist yet when this runs from the constructor.
    if (stat[0]) stat[0]->setStyleSheet(comparing ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
    // The program strip cannot be edited while compare is on.
    if (programStrip_) programStrip_->setEnabled(!comparing);
}

void MainWindow::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    struct Button {
        const char* key;
        const char* tip;
        const char* entry;  // the menu entry whose command it runs
    };
    const Button buttons[] = {
        {"mixloader", "Open Mix Loader", "mnuMixLoader"},
        {"openfile", "Open", "mnuMixLoad"},
        {"savefile", "Save", "mnuMixSave"},
        {"receive", "receive", "mnuMixReceive"},
        {"transmit", "transmit", "mnuMixTransmit"},
        {"writemix", "write mix", "mnuMixWrite"},
        {"writeprg", "write program", "mnuPrgWrite"},
        {"effect", "Open Effect Editor", "mnuFxEditor"},
        {"globalset", "Edit Orvolux Global Settings", "mnuGlobals"},
        {"midiset", "Editor's Midi Setup and Test", "mnuMidiSetup"},
        {"joystick", "Continuous Controller Tools", "mnuJoystick"},
        {"piano", "Virtual Mouse-Piano", "mnuPiano"},
    };
    for (const Button& b : buttons) {
        // A name that matches no entry gives null; that button starts disabled and does nothing.
        auto* entry = findChild<QAction*>(QLatin1String(b.entry));
        auto* a = Toolbar1->addAction(ToolbarIcon(QLatin1String(b.key)), QString());
        a->setObjectName(QStringLiteral("Toolbar1_") + QLatin1String(b.key));
        a->setToolTip(QLatin1String(b.tip));
        // A button starts as enabled as its entry; window entries are still disabled here and are
        // enabled later by key.
        a->setEnabled(entry && entry->isEnabled());
        for (const auto& [key, action] : windowActions_)
            if (action == entry) a->setProperty("windowKey", key);
        // Transmit's entry only knows the dump as it was when the menu last opened; a disabled
        // entry ignores trigger(), so bring it up to date first.
        connect(a, &QAction::triggered, this, [this, entry] {
            if (entry == mixTransmit_) adjustMixesMenu();
            if (entry && entry->isEnabled()) entry->trigger();
        });
    }
    Toolbar1->addSeparator();
    auto editButton = [this](const char* key, const QString& tip, QAction* entry) {
        auto* a = Toolbar1->addAction(ToolbarIcon(QLatin1String(key)), QString());
        a->setObjectName(QStringLiteral("Toolbar1_") + QLatin1String(key));
        a->setToolTip(tip);
        // Undo, redo and compare buttons wait for updateEditEntries to enable them.
        a->setEnabled(false);
        if (entry) {
            connect(a, &QAction::triggered, this, [entry] {
                // A disabled entry would ignore trigger(), so the button checks first.
                if (entry->isEnabled()) entry->trigger();
            });
        }
        return a;
    };
    undoButton_ = editButton("undo", QStringLiteral("Undo"), undo_);
    redoButton_ = editButton("redo", QStringLiteral("Redo"), redo_);
    compareButton_ = editButton("compare", QStringLiteral("Compare"), nullptr);
    compareButton_->setCheckable(true);
    // Compare has no menu entry behind it; its checked state goes straight to switchCompare.
    connect(compareButton_, &QAction::triggered, this, &MainWindow::switchCompare);
}

void MainWindow::buildCentral()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("oxmainCentral"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(1, 2, 1, 2);  // the program strip is only a few pixels narrower than the width limit
    v->setSpacing(2);

    ChnPanel = new QFrame(central);
    ChnPanel->setObjectName(QStringLiteral("ChnPanel"));
    ChnPanel->setFrameShape(QFrame::StyledPanel);
    ChnPanel->setFrameShadow(QFrame::Raised);
    auto* h = new QHBoxLayout(ChnPanel);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(3);
    auto* caption = new QLabel(QStringLiteral("    Midi Channel:"), ChnPanel);
    caption->setObjectName(QStringLiteral("ChnPanelCaption"));
    Soundnam = new QComboBox(ChnPanel);
    Soundnam->setObjectName(QStringLiteral("Soundnam"));
    Soundnam->setPlaceholderText(QStringLiteral("Not Loaded!"));
    // The rows start empty; fillProgramNames fills them. Index -1 shows the placeholder.
    for (int i = 0; i < kChannelCount; ++i) Soundnam->addItem(QString());
    Soundnam->setCurrentIndex(-1);
    Soundnam->setMinimumWidth(twips::toPx(1400));
    Soundnam->setToolTip(QStringLiteral("Program on each Midi Channel of the Mix. Choose one to edit it."));
    // activated comes only from the user's choice, so the code's own setCurrentIndex calls do not
    // reach Soundnam_Click.
    connect(Soundnam, &QComboBox::activated, this, &MainWindow::Soundnam_Click);
    TabChannel = new QTabBar(ChnPanel);
    TabChannel->setObjectName(QStringLiteral("TabChannel"));
    TabChannel->setExpanding(false);
    TabChannel->setDrawBase(false);
    TabChannel->setUsesScrollButtons(false);
    TabChannel->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 1px 2px; min-width: 12px; border: 1px solid palette(mid); border-bottom: none; }"
        "QTabBar::tab:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    // Tab captions are one-based channel numbers; handlers turn caption "3" back into channel 2.
    for (int i = 1; i <= kChannelCount; ++i) TabChannel->addTab(QString::number(i));
    connect(TabChannel, &QTabBar::tabBarClicked, this, &MainWindow::TabChannel_Click);
    // Arrow keys and the mouse wheel move the tab without a click; the channel must follow, or
    // the tab would show one channel while the strip edits another.
    connect(TabChannel, &QTabBar::currentChanged, this, [this](int tab) {
        const int channel = TabChannel->tabText(tab).toInt() - 1;
        // If the tab's channel is already both the current and the play channel, for example after
        // TabChannel_Click handled the click, it is not run again.
        if (channel != session_.CurrentChannel || channel != session_.PlayChannel) TabChannel_Click(tab);
    });
    mixnam = new QLabel(QStringLiteral("Not Loaded"), ChnPanel);
    mixnam->setObjectName(QStringLiteral("mixnam"));
    mixnam->setFrameShape(QFrame::Panel);
    mixnam->setFrameShadow(QFrame::Sunken);
    mixnam->setMinimumWidth(twips::toPx(1200));
    mixnam->setToolTip(QStringLiteral("Name of the Mix in the Orvolux Edit Buffer"));
    h->addWidget(caption);
    h->addWidget(Soundnam);
    h->addWidget(TabChannel, 1);
    h->addWidget(mixnam);
    v->addWidget(ChnPanel);

    stripArea_ = new QWidget(central);
    stripArea_->setObjectName(QStringLiteral("stripArea"));
    auto* strips = new QVBoxLayout(stripArea_);
    strips->setContentsMargins(0, 0, 0, 0);
    strips->setSpacing(2);
    v->addWidget(stripArea_, 1);

    // The librarian buttons between the strips, as the File menu's entries.
    auto* libraries = new QHBoxLayout;
    libraries->setContentsMargins(0, 0, 0, 0);
    libraries->addStretch(1);
    struct Library {
        const char* name;
        const char* caption;
        const char* tip;
        QString key;
    };
    const Library buttons[] = {
        {"SSCommandmx", "Mix Library", "Mix Librarian", window_key::MixLibrary},
        {"SSCommandfx", "Effect Library", "Effect Librarian", window_key::EffectLibrary},
        {"SSCommand1", "Program Library", "Program Librarian", window_key::ProgramLibrary},
    };
    for (const Library& l : buttons) {
        auto* b = new QPushButton(QLatin1String(l.caption), central);
        b->setObjectName(QLatin1String(l.name));
        b->setToolTip(QLatin1String(l.tip));
        b->setProperty("windowKey", l.key);
        // Disabled until enableEntries finds the button by its windowKey property.
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
        const QString key = l.key;
        connect(b, &QPushButton::clicked, this, [this, key] {
            // The button fires the File menu entry for its key, so both share that entry's opener.
            if (QAction* a = actionFor(key)) a->trigger();
        });
        libraries->addWidget(b);
    }
    strips->addLayout(libraries);
    setCentralWidget(central);
}

void MainWindow::buildStatusBar()
{
    statusB = new QFrame(this);
    statusB->setObjectName(QStringLiteral("statusB"));
    statusB->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(statusB);
    h->setContentsMargins(2, 1, 2, 1);
    // Panels 0 and 1 are fixed at 900 and 2700 twips; width 0 marks panel 2, which takes the rest.
    const int widths[3] = {twips::toPx(900), twips::toPx(2700), 0};
    for (int i = 0; i < 3; ++i) {
        stat[i] = new QLabel(statusB);
        stat[i]->setObjectName(QStringLiteral("stat_%1").arg(i));
        stat[i]->setFrameShape(QFrame::Panel);
        stat[i]->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0) {
            stat[i]->setFixedWidth(widths[i]);
        } else {
            // A long text is cut, never allowed to widen the window past its limit.
            stat[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            stat[i]->setMinimumWidth(1);
        }
        h->addWidget(stat[i], widths[i] > 0 ? 0 : 1);
    }
    // Panel 0 shows "COMPARE" in bold while compare is on; it must fit whole.
    QFont bold = stat[0]->font();
    bold.setBold(true);
    // Twelve pixels are added for the sunken frame and padding around the bold text.
    const int compareWidth = QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(kCompareStatusText)) + 12;
    stat[0]->setFixedWidth(std::max(widths[0], compareWidth));
    stat[0]->setAlignment(Qt::AlignCenter);
    if (auto* central = centralWidget()) {
        // The status frame goes last in the central layout, below the strip area.
        static_cast<QVBoxLayout*>(central->layout())->addWidget(statusB);
    }
}

void MainWindow::setMixStrip(QWidget* strip)
{
    mixStrip_ = strip;
    // Index 0 puts the mix strip above the library buttons.
    if (strip) static_cast<QVBoxLayout*>(stripArea_->layout())->insertWidget(0, strip);
}

void MainWindow::setProgramStrip(QWidget* strip)
{
    programStrip_ = strip;
    if (!strip) return;
    stripArea_->layout()->addWidget(strip);
    strip->setVisible(false);  // shown once a channel's program has been chosen
    // The filter sees mouse movement over the strip; tracking makes MouseMove arrive without a
    // pressed button.
    strip->installEventFilter(this);
    strip->setMouseTracking(true);
    // The strip's enabled state depends on compare, so it is set as soon as the strip exists.
    updateEditEntries();
}

void MainWindow::adjustMixesMenu()
{
    mixPaste_->setEnabled(commands_.mixClipboard().has_value());
    const bool complete = commands_.mixDumpComplete();
    mixCopy_->setText(complete ? QStringLiteral("&Copy:  ") + commands_.mixName() : QStringLiteral("&Copy "));
    mixCopy_->setEnabled(complete);
    mixTransmit_->setEnabled(complete);
}

void MainWindow::adjustProgramsMenu()
{
    prgPaste_->setEnabled(commands_.programClipboard().has_value());
    const bool complete = commands_.programDumpComplete();
    const QString shown = programRowName(session_.CurrentChannel);
    prgCopy_->setText(complete ? QStringLiteral("&Copy:  ") + shown : QStringLiteral("&Copy"));
    prgCopy_->setEnabled(complete);
    prgTransmit_->setEnabled(complete);
}

void MainWindow::adjustEffectMenu()
{
    fxPaste_->setEnabled(commands_.hasEffectClipboard());
}

QString MainWindow::programRowName(int row) const
{
    // Rows outside the box give an empty name.
    if (row < 0 || row >= Soundnam->count()) return {};
    return Soundnam->itemText(row);
}

void MainWindow::Soundnam_Click(int row)
{
    // While receive mode is Off a choice is ignored; otherwise the mode goes back to Normal before
    // the channel's program is asked for.
    if (row < 0 || session_.ReceiveMode == receive_mode::Off) return;
    session_.ReceiveMode = receive_mode::Normal;
    SetCurrentChannel(session_, row);
    {
        // The tab moves with its signals blocked, so its currentChanged handler does not run
        // TabChannel_Click on top of this.
        const QSignalBlocker quiet(TabChannel);
        TabChannel->setCurrentIndex(row);
    }
    // Only in mix-mode program edit is the mix strip's list told to follow.
    if (session_.WorkMode == WorkMode::MixProgramEdit) emit selectChannelRow(row);
    commands_.requestChannelProgram(row);
    if (programStrip_) programStrip_->setVisible(true);
    updateEditEntries();
}

void MainWindow::reselectProgramRow(int row)
{
    // Clearing the box first makes setting the same row a change again. setCurrentIndex does not
    // emit activated, so the choice is run directly.
    Soundnam->setCurrentIndex(-1);
    if (row < 0 || row >= Soundnam->count()) return;
    Soundnam->setCurrentIndex(row);
    Soundnam_Click(row);
}

void MainWindow::TabChannel_Click(int tab)
{
    if (tab < 0) return;
    const int channel = TabChannel->tabText(tab).toInt() - 1;
    if (channel < 0 || channel >= kChannelCount) return;
    // A tab sets both the play channel and the current channel.
    session_.PlayChannel = channel;
    SetCurrentChannel(session_, channel);
    if (mixStrip_) {
        // The mix strip's list is asked to select the row.
        emit selectProgramListRow(channel);
    } else {
        // Without a mix strip the program-name box does the list's work.
        reselectProgramRow(channel);
    }
}

void MainWindow::setProgramRowName(int row, const QString& name)
{
    if (row < 0 || row >= Soundnam->count()) return;
    Soundnam->setItemText(row, name);
}

void MainWindow::setMixName(const QString& name) { mixnam->setText(name); }

void MainWindow::setStatus(int panel, const QString& text)
{
    if (panel < 0 || panel >= 3) return;
    stat[panel]->setText(text);
    // The trimmed text is also the tooltip, so a text cut by panel 2's width can still be read.
    stat[panel]->setToolTip(text.trimmed());
}

QString MainWindow::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? stat[panel]->text() : QString();
}

void MainWindow::mnuQS(int index)
{
    // Model numbers outside 2..4 count as 2.
    if (index < 2 || index > 4) index = 2;
    for (int i = 0; i < 3; ++i) modelEntries_[i]->setChecked(i + 2 == index);
    const int stored = storedModel(session_);
    session_.Settings.ModelChoice = std::to_string(index);
    // Choosing the stored model only updates the title; name tables are loaded only for model 2.
    if (stored == index) {
        setWindowTitle(QStringLiteral("Orvolux Editor (") + modelEntries_[index - 2]->text() + QStringLiteral(")"));
        if (index == 2) commands_.loadNameTables();
        return;
    }
    const QString text = QStringLiteral("OX Model Setting has changed.\r\nPlease restart ToneSmith");
    if (showMessage_) {
        showMessage_(text);
    } else {
        // A different model is kept in the settings and the editor closes to take it up on the
        // next start.
        QMessageBox::information(this, windowTitle(), text);
    }
    close();
}

void MainWindow::load(const QString& commandLine)
{
    // 2. Placement and drum kit.
    applyPlacement();
    // Placement comes before anything is shown; applyPlacement also fits the window to the screen.
    commands_.readDrumKit();

    // 3. The stored model. One the editor cannot edit, or none, counts as the Orvolux; at start-up
    // that is stored silently rather than ending the program with a restart request.
    int model = storedModel(session_);
    if (model != 2) session_.Settings.ModelChoice = "2";
    mnuQS(2);

    // 4. User program cache.
    emit userProgramCacheWanted();

    talkToModule();

    // 11. A file named on the command line.
    openCommandLineFile(commandLine);
}

void MainWindow::talkToModule(bool closeModeWindows)
{
    const QString notReady = commands_.notReadyReason();
    if (!notReady.isEmpty()) {
        // Nothing can be asked: the window stays "Not Loaded" and the load waits for "Start".
        session_.WorkMode = WorkMode::MixProgramEdit;
        setStatus(2, QStringLiteral(" Not Loaded: ") + notReady);
        return;
    }
    // 5. Mix mode.
    commands_.enterMixMode(closeModeWindows);
    // Both effect channel boxes are shown in mix mode; the program one is hidden again after step
    // 8.
    emit fxChannelBoxShown(true);
    emit fxPrgChannelBoxShown(true);

    const bool handleProgramSelect = session_.Settings.ProgramSelectByHand == 0;
    // 6, 7. Program select on the transmit channel, then the global settings.
    if (handleProgramSelect) commands_.setProgramSelect(session_.Settings.GlobalTransmitChannel + 2);
    commands_.requestGlobals();

    // 8. Mix-mode program edit.
    commands_.enterMixProgramEdit();
    fillProgramNames();
    emit fxPrgChannelBoxShown(false);
    // Receive mode is held Off while the box and tab are moved, so any Soundnam_Click reached
    // meanwhile returns at once. It is then set back to Normal.
    session_.ReceiveMode = receive_mode::Off;
    // Clearing first makes the box show the current channel's row even when it already had that
    // index.
    Soundnam->setCurrentIndex(-1);
    Soundnam->setCurrentIndex(session_.CurrentChannel);
    {
        const QSignalBlocker quiet(TabChannel);
        TabChannel->setCurrentIndex(session_.CurrentChannel);
    }
    session_.ReceiveMode = receive_mode::Normal;

    // 9, 10. Program select on, globals again.
    if (handleProgramSelect) commands_.setProgramSelect(1);
    commands_.requestGlobals();

    // Show the module's edit mix and the current channel's program right away.
    commands_.requestEditMix();
    // Both requests go out right away instead of waiting for the user to pick a row.
    commands_.requestChannelProgram(session_.CurrentChannel);
}

void MainWindow::portsChanged()
{
    const QString notReady = commands_.notReadyReason();
    if (!notReady.isEmpty()) {
        setStatus(2, QStringLiteral(" Not Loaded: ") + notReady);
        return;
    }
    // Ports (re)opened by "Start": the load runs as at a normal start, so a module that was
    // away or replaced is read afresh. It ends in mix-mode program edit as a start does; the
    // windows the user has open stay, unless that leaves program mode.
    setStatus(2, QString());
    // Mode windows are closed only when the user is in program mode, since the load switches to
    // mix mode.
    talkToModule(session_.WorkMode == WorkMode::Program);
}

void MainWindow::requestTimedOut(int requestOpcode, int number)
{
    // Only timeouts of edit-program requests are handled here.
    if (requestOpcode != opcode::EditProgramRequest) return;
    // The tab, the name box and the mix strip go back to the channel whose program the program
    // strip still shows, so all of them tell the same channel.
    const std::optional<int> shown = session_.CurrentProgramDump.size() == kProgramDumpLength
                                         ? ProgramDumpChannel(session_.CurrentProgramDump)
                                         : std::nullopt;
    // With no complete program dump the strip has nothing to show and is hidden.
    if (!shown) {
        if (programStrip_) programStrip_->setVisible(false);
        return;
    }
    // Nothing changes if the strip already shows the current channel or the timeout was for
    // another request. The request number is one-based, so current channel 4 matches number 5.
    if (*shown == session_.CurrentChannel || number != session_.CurrentChannel + 1) return;
    session_.CurrentChannel = *shown;
    {
        // Both controls move with their signals blocked, so neither handler sends a new request.
        const QSignalBlocker quietTabs(TabChannel);
        const QSignalBlocker quietNames(Soundnam);
        TabChannel->setCurrentIndex(*shown);
        Soundnam->setCurrentIndex(*shown);
    }
    // Example: the strip shows channel 3 and channel 5 was chosen; the number-6 request times out,
    // and tab, box and list go back to 3.
    emit selectChannelRow(*shown);
}

void MainWindow::fillProgramNames()
{
    // Each row gets its channel's program name from the name tables and the decoded mix.
    for (int ch = 0; ch < kChannelCount; ++ch) setProgramRowName(ch, commands_.channelProgramName(ch));
}

void MainWindow::openCommandLineFile(QString path)
{
    // A path of four or fewer characters is ignored.
    if (path.size() <= 4) return;
    if (path.startsWith(QLatin1Char('"'))) {
        path.remove(0, 1);
        // The closing quote is removed only when the path also opened with one.
        if (path.endsWith(QLatin1Char('"'))) path.chop(1);
    }
    if (!QFileInfo(path).isFile()) {
        const QString text = QDir::toNativeSeparators(path) + QStringLiteral("\r\nFile not found!");
        // A missing file is reported only through showMessage_; without it nothing is shown.
        if (showMessage_) showMessage_(text);
        return;
    }
    // The last three characters decide, in any case: "song.QMP" goes to the mix loader, and any
    // other file goes to the dump-all window.
    const bool mixBundle = path.right(3).toLower() == QLatin1String("qmp");
    const QString key = mixBundle ? window_key::MixLoader : window_key::DumpAll;
    if (mixBundle)
        emit mixLoaderFileRequested(path);
    else
        emit dumpAllFileRequested(path);
    auto it = windowOpeners_.find(key);
    if (it != windowOpeners_.end() && it->second)
        it->second();
    else
        setStatus(2, QStringLiteral(" ") + QFileInfo(path).fileName() + QStringLiteral(" was not opened: its window is not part of this version."));
}

void MainWindow::applyPlacement()
{
    const QScreen* screen = this->screen();
    // With no screen a 1024 by 768 area is assumed.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const PlacementToApply p = commands_.readPlacement(twips::fromPx(avail.height()), twips::fromPx(avail.width()));
    QRect g = geometry();
    // Twips beyond any screen would overflow the pixel range; the fit takes them down.
    auto px = [](int twipsValue) { return twips::toPx(std::clamp(twipsValue, -1'000'000, 1'000'000)); };
    if (p.top) g.moveTop(px(*p.top));
    if (p.left) g.moveLeft(px(*p.left));
    if (p.height) g.setHeight(px(*p.height));
    // A stored width is capped at the window's width limit.
    if (p.width) g.setWidth(std::min(px(*p.width), twips::toPx(kMaxWidthTwips)));
    setGeometry(g);
    fitIntoScreen();
}

void MainWindow::fitIntoScreen()
{
    const QScreen* screen = this->screen();
    if (!screen) return;
    // The frame counts: a window whose title bar is off the screen cannot be moved back.
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    // Frame widths on each side; before the window is shown the two rectangles may match and the
    // margins are zero.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    QRect wanted = inner;
    // The layout never lets the window be smaller than its controls need.
    wanted.setSize(wanted.size().expandedTo(minimumSizeHint()).boundedTo(maximumSize()));
    // The frame is added before fitting to the screen's available area and taken off again for
    // setGeometry, which sets the inner rectangle.
    setGeometry(FitToArea(wanted.marginsAdded(frame), screen->availableGeometry()).marginsRemoved(frame));
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The frame is known once the window is on the screen.
    if (!fittedOnShow_) {
        fittedOnShow_ = true;
        fitIntoScreen();
    }
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        // Every window with unsaved work is asked first; one "Cancel" and the editor stays. After
        // the answers the close starts again with nothing left to ask, so it ends the program the
        // way a plain close does (the questions' own event loops ran past that).
        if (AnyUnsavedWork()) {
            e->ignore();
            // If SettleAllUnsavedWork returns false, the user cancelled and nothing is closed;
            // otherwise close is posted to run again from the event loop.
            if (SettleAllUnsavedWork()) QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
        // Set before other windows close, so any later closeEvent skips straight to accepting.
        closing_ = true;
        // The module keeps the edit, not the program compare put there.
        EndCompare(session_);
        const QRect g = geometry();
        // Geometry is stored in twips in top, left, height, width order.
        MainWindowPlacement placement{twips::fromPx(g.top()), twips::fromPx(g.left()), twips::fromPx(g.height()),
                                      twips::fromPx(g.width())};
        commands_.writeBack(placement);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible()) w->close();
        emit shutdownStarted();
    }
    e->accept();
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    const int limit = twips::toPx(kMaxWidthTwips);
    // A resize past the limit is undone, even one the layout or the window system asks for.
    if (width() > limit) resize(limit, height());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == programStrip_ && (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter))
        setStatus(2, QString());
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys for widgets of other windows, such as tool windows this one owns, are left to them.
    if (!w || w->window() != this) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    // Moving through lists and tabs stays with the controls.
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    // The player's filter has taken its keys already; the rest are swallowed, never typed.
    if (e->type() == QEvent::KeyPress && k->key() == Qt::Key_Escape)
        setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    // Any other key is consumed here, so it never reaches the focused control.
    return true;
}

}  // namespace tonesmith
