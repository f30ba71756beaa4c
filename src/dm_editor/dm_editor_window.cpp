/*
 * Builds and runs the DM editor window, a Qt form whose controls show the program buffer and
 * trigger setup held by DmLink and pass each user edit back to it. The constructor builds the
 * widgets top to bottom, then connects DmLink's signals so that program, setup and history changes
 * refill the controls through fillProgram, fillSetup and updateEnabled. The shared filling_ flag
 * is raised while code writes into a control, so that control's change handler does not send the
 * value back as an edit. open() reads settings and opens ports once per load, and closeEvent or
 * the destructor closes them again. Unsaved edits are settled through settle() before Get, Open or
 * a close replaces or drops them.
 */
#include "dm_editor/dm_editor_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "dm_editor/dm_link.h"
#include "dm_editor/trigger_window.h"
#include "midi/midi_link.h"
#include "perform/player_keys.h"
#include "session/option_names.h"
#include "session/session.h"
#include "transfer/transfer_windows.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/panel_label.h"

namespace tonesmith {

using widgets::PanelLabel;

namespace {

// File filters shared by the Open and Save dialogs that choose() requests.
const QStringList kFilters
    = {QStringLiteral("DM4-5 Setup (*.dms)"), QStringLiteral("Sysex (*.syx)"), QStringLiteral("All files (*)")};

// Text a note panel or the root panel shows for a note number, taken from NoteName.
QString NoteText(int note)
{
    return QString::fromStdString(NoteName(note));
}

// Every pad name, pad note, root and trigger value cell is one of these sunken, pressable panels.
// It starts empty, and fillProgram or fillSetup gives it text later. The parent widget owns it.
PanelLabel* Panel(QWidget* parent, const QString& name, const QString& tip)
{
    auto* p = new PanelLabel(QString(), parent);
    p->setObjectName(name);
    p->setToolTip(tip);
    p->setBevel(PanelLabel::Bevel::Sunken);
    p->setPressable(true);
    p->setMinimumWidth(44);
    return p;
}

} // namespace

// link_ is made in the initializer list, before build(), because buildMenus connects Undo and Redo
// straight to it. It is parented to the window, so the window owns it.
DmEditorWindow::DmEditorWindow(Session& session, MidiDeviceRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(session), link_(new DmLink(session, registry, this))
{
    setObjectName(QStringLiteral("DMedit"));
    setWindowTitle(QStringLiteral("DM Editor"));
    // Default hooks open the real dialogs; setDialogs can replace all of them.
    dialogs_.chooseFile = [this](const FileDialogRequest& r) { return RunFileDialog(this, r); };
    dialogs_.message = [](const QString& text, QWidget* parent) { ShowMessage(text, parent); };
    build();
    trig_ = new TriggerWindow(s_, *link_, this);

    // These connections follow build() because they need status_ and the panels to exist.
    connect(link_, &DmLink::programChanged, this, &DmEditorWindow::fillProgram);
    connect(link_, &DmLink::setupChanged, this, &DmEditorWindow::fillSetup);
    connect(link_, &DmLink::historyChanged, this, &DmEditorWindow::updateEnabled);
    connect(link_, &DmLink::statusText, status_, &QLabel::setText);
    connect(link_, &DmLink::portFailed, this, &DmEditorWindow::say);
    connect(link_, &DmLink::learnPadChanged, this, &DmEditorWindow::highlightLearnPad);
    // Keeps the pad name panels in step with the session's drum kit names, by the same loop open()
    // runs.
    connect(&s_, &Session::drumKitChanged, this, [this] {
        for (int p = 0; p < dm::kPadCount; ++p)
            padNames_[static_cast<std::size_t>(p)]->setText(
                QString::fromStdString(s_.DrumKit.names[static_cast<std::size_t>(p)]));
    });
    InstallPlayerKeys(this, s_);
    // An initial fill so the controls and their enabling match whatever the link holds before
    // open() is ever called.
    fillProgram();
    fillSetup();
}

DmEditorWindow::~DmEditorWindow()
{
    // Unloaded with the main window at exit: the settings are kept as at a close (no one is left
    // to show a failure to).
    if (loaded_) {
        link_->closePorts();
        link_->writeSettings();
    }
}

// The note slider and the pad name editor are children of the window but sit in no layout. They
// float over the panel they edit, placed by setGeometry. They must exist before connectEditors
// runs.
void DmEditorWindow::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(buildMenus());
    outer->addLayout(buildPortsRow());
    outer->addLayout(buildNameRow());
    outer->addLayout(buildPadGrid());

    // The slider that floats over a pad note or the root, and its note number.
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("NoteSlider"));
    slider_->hide();
    noteNumber_ = new QLabel(this);
    noteNumber_->setObjectName(QStringLiteral("NoteNumber"));
    padNameEdit_ = new QLineEdit(this);
    padNameEdit_->setObjectName(QStringLiteral("PadNameEdit"));
    padNameEdit_->hide();

    outer->addLayout(buildButtons());
    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("DMStatus"));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    bottom->addWidget(status_, 1);
    bottom->addWidget(noteNumber_);
    outer->addLayout(bottom);

    connectButtons();
    connectEditors();
    connectSettings();
}

// The enabling and the text of Undo and Redo are set later by updateEnabled, from DmLink's
// history.
QMenuBar* DmEditorWindow::buildMenus()
{
    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    openAction_
        = file->addAction(QStringLiteral("&Open DM Settimgs (Program + Setup)"), this, &DmEditorWindow::openFile);
    openAction_->setObjectName(QStringLiteral("mnuOpen"));
    saveAction_
        = file->addAction(QStringLiteral("&Save DM Settimgs (Program + Setup)"), this, &DmEditorWindow::saveFile);
    saveAction_->setObjectName(QStringLiteral("mnuSave"));
    QMenu* edit = menu_->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    undoAction_ = edit->addAction(QStringLiteral("&Undo"), link_, &DmLink::undo);
    undoAction_->setObjectName(QStringLiteral("mnuUndo"));
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = edit->addAction(QStringLiteral("&Redo"), link_, &DmLink::redo);
    redoAction_->setObjectName(QStringLiteral("mnuRedo"));
    // Redo answers to both Ctrl+Shift+Z and Ctrl+Y.
    redoAction_->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    return menu_;
}

// Ports, model and channel.
QLayout* DmEditorWindow::buildPortsRow()
{
    auto* ports = new QGridLayout;
    // Puts the caption in row 0 and the control under it in row 1 of the given column.
    auto addLabelled = [this, ports](int column, const QString& caption, QWidget* w) {
        ports->addWidget(new QLabel(caption, this), 0, column);
        ports->addWidget(w, 1, column);
    };
    in_ = new QComboBox(this);
    in_->setObjectName(QStringLiteral("DmIn"));
    in_->setToolTip(QStringLiteral("Interface that Receives sysex data from DM"));
    addLabelled(0, QStringLiteral("MIDI In (DM)"), in_);
    out_ = new QComboBox(this);
    out_->setObjectName(QStringLiteral("DmOut"));
    out_->setToolTip(QStringLiteral("Interface that Transmits sysex and CC data to DM"));
    addLabelled(1, QStringLiteral("MIDI Out (DM) "), out_);
    model_ = new QComboBox(this);
    model_->setObjectName(QStringLiteral("Combo1"));
    // The combo index is what setModel receives, so the order of dm::kModelNames is the order of
    // the indexes.
    for (const char* m : dm::kModelNames)
        model_->addItem(QString::fromLatin1(m));
    addLabelled(2, QStringLiteral("Model"), model_);
    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("GL"));
    // Index 0 shows "Channel 1"; the index, 0..15, is what setChannel receives.
    for (int c = 1; c <= 16; ++c)
        channel_->addItem(QStringLiteral("Channel %1").arg(c));
    addLabelled(3, QStringLiteral("Global Chn."), channel_);
    useKeyboard_ = new QCheckBox(QStringLiteral("Use Keyboard MIDI In"), this);
    useKeyboard_->setObjectName(QStringLiteral("UseKeyboardIn"));
    useKeyboard_->setToolTip(QStringLiteral("Take the DM's data from the editor's keyboard input"));
    // The checkbox has no caption above it and sits in row 1 beside the combos.
    ports->addWidget(useKeyboard_, 1, 4);
    return ports;
}

// Name and root.
QLayout* DmEditorWindow::buildNameRow()
{
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Drumset:"), this));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("DMName"));
    name_->setToolTip(QStringLiteral("Drumset name"));
    // Typing stops at dm::kNameLength characters.
    name_->setMaxLength(dm::kNameLength);
    head->addWidget(name_);
    head->addWidget(new QLabel(QStringLiteral(" Root Note:"), this));
    // Clicking the root opens the note slider with sliderPad_ set to -2.
    root_ = Panel(this, QStringLiteral("Root"), QStringLiteral("Root Note"));
    root_->setMinimumWidth(60);
    head->addWidget(root_);
    learn_ = new QCheckBox(QStringLiteral("Learn"), this);
    learn_->setObjectName(QStringLiteral("LearnPads"));
    learn_->setToolTip(QStringLiteral("Hit the pads in turn to set their notes"));
    head->addWidget(learn_);
    head->addStretch();
    return head;
}

// The pad rows: number, name and note of every pad, and the trigger values of the pads that have them.
QLayout* DmEditorWindow::buildPadGrid()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Pad"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Note"), this), 0, 2);
    // Trigger value headers start at column 3, after Pad, Name and Note.
    for (int k = 0; k < dm::kTriggerValueCount; ++k) {
        auto* l = new QLabel(QString::fromLatin1(dm::kTriggerValues[static_cast<std::size_t>(k)].label), this);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, 3 + k);
    }
    // Pad p goes in grid row p + 1 because row 0 holds the headers.
    for (int p = 0; p < dm::kPadCount; ++p)
        buildPadRow(grid, p);
    return grid;
}

// Builds grid row p + 1: a pad number counted from 1, a name panel, a note panel and, for pads
// below dm::kTriggerCount, one cell per trigger value. The note panel gets an event filter instead
// of a clicked handler, because it must see both the press and the release.
void DmEditorWindow::buildPadRow(QGridLayout* grid, int p)
{
    const auto up = static_cast<std::size_t>(p);
    auto* number = new QLabel(QString::number(p + 1), this);
    number->setAlignment(Qt::AlignCenter);
    grid->addWidget(number, p + 1, 0);
    auto* padName = Panel(this, QStringLiteral("PadName_%1").arg(p), QStringLiteral("Pad name"));
    padName->setMinimumWidth(110);
    padName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(padName, p + 1, 1);
    padNames_[up] = padName;
    connect(padName, &PanelLabel::clicked, this, [this, p] { editPadName(p); });
    auto* note = Panel(this, QStringLiteral("PadNote_%1").arg(p), QStringLiteral("Note Ass"));
    note->setMinimumWidth(60);
    note->installEventFilter(this);
    grid->addWidget(note, p + 1, 2);
    padNotes_[up] = note;
    // triggers_ has only dm::kTriggerCount rows, so later pads get no trigger cells and must not
    // index it.
    if (p >= dm::kTriggerCount) return;
    for (int k = 0; k < dm::kTriggerValueCount; ++k) {
        const dm::TriggerValueRow& row = dm::kTriggerValues[static_cast<std::size_t>(k)];
        auto* v = Panel(
            this, QStringLiteral("%1_%2").arg(QString::fromLatin1(row.label)).arg(p), QString::fromLatin1(row.tooltip));
        grid->addWidget(v, p + 1, 3 + k);
        triggers_[up][static_cast<std::size_t>(k)] = v;
        // Any value cell of a row opens the trigger window on that row's trigger.
        connect(v, &PanelLabel::clicked, this, [this, p] { openTrigger(p); });
    }
}

QLayout* DmEditorWindow::buildButtons()
{
    auto* buttons = new QGridLayout;
    auto button = [this, buttons](const char* name, const QString& text, int row, int column) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b, row, column);
        return b;
    };
    getProgram_ = button("GetProgram", QStringLiteral("Get Program Buffer"), 0, 0);
    sendProgram_ = button("SendProgram", QStringLiteral("Send As Edit Buffer"), 0, 1);
    apply_ = button("ApplyPads", QStringLiteral("Apply Pads to Calibration"), 0, 2);
    getSetup_ = button("GetSetup", QStringLiteral("Get Setup from DM"), 1, 0);
    sendSetup_ = button("SendSetup", QStringLiteral("Send Setup"), 1, 1);
    done_ = button("Done", QStringLiteral("Done"), 1, 2);
    apply_->setToolTip(QStringLiteral("Copy the notes of pads 1..12 into the Drum Calibration"));
    return buttons;
}

void DmEditorWindow::connectButtons()
{
    // Settles unsaved edits first, then blanks the pad notes until programChanged refills them.
    // The name and the root keep their text in the meantime.
    connect(getProgram_, &QPushButton::clicked, this, [this] {
        if (!settle(false)) return;
        for (PanelLabel* n : padNotes_)
            n->setText(QString());
        link_->getProgram();
    });
    // Same as Get Program, but the trigger value cells are blanked while the setup is awaited.
    connect(getSetup_, &QPushButton::clicked, this, [this] {
        if (!settle(false)) return;
        for (auto& row : triggers_)
            for (PanelLabel* v : row)
                v->setText(QString());
        link_->getSetup();
    });
    // Send and Apply go straight to the link without settling, since they replace nothing held
    // here.
    connect(sendProgram_, &QPushButton::clicked, link_, &DmLink::sendProgram);
    connect(sendSetup_, &QPushButton::clicked, link_, &DmLink::sendSetup);
    connect(apply_, &QPushButton::clicked, link_, &DmLink::applyPadNotes);
    // Done closes through closeEvent, so unsaved edits are still settled.
    connect(done_, &QPushButton::clicked, this, &QWidget::close);
}

// The name, the root and the floating slider and pad-name editor.
void DmEditorWindow::connectEditors()
{
    // textEdited fires only for typing, not for setText, so a refill of the name is not sent back.
    // filling_ guards it as well.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!filling_) link_->setName(t);
    });
    // Leaving the name field calls DmLink::endStep, the same call that follows a slider release.
    connect(name_, &QLineEdit::editingFinished, link_, &DmLink::endStep);
    // Opens only while a program is held. It starts at the current root and runs
    // 0..dm::kRootMaximum.
    connect(root_, &PanelLabel::clicked, this, [this] {
        if (link_->hasProgram()) showSlider(root_, dm::kRootMaximum, dm::Root(link_->program()), -2);
    });
    // sliderPad_ chooses the target: -2 sets the root, 0 and above set that pad, and -1 changes
    // nothing. The note number shown is the slider value for the root, but the stored value plus
    // dm::kPadNoteOffset for a pad. For example, a pad value of 10 shows as 10 + kPadNoteOffset.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (filling_) return;
        if (sliderPad_ == -2)
            link_->setRoot(v);
        else if (sliderPad_ >= 0)
            link_->setPad(sliderPad_, v);
        noteNumber_->setText(
            QStringLiteral(" Note # ") + QString::number(sliderPad_ == -2 ? v : v + dm::kPadNoteOffset));
    });
    // Moving the slider by keyboard emits no release, so only a mouse release calls endStep here.
    connect(slider_, &QSlider::sliderReleased, link_, &DmLink::endStep);
    // editingPad_ is cleared before hide() because hiding the focused editor can emit
    // editingFinished again. The guard makes that second call do nothing, and it also drops the
    // text after Escape has cleared editingPad_.
    connect(padNameEdit_, &QLineEdit::editingFinished, this, [this] {
        if (editingPad_ < 0) return;
        const int pad = editingPad_;
        editingPad_ = -1;
        padNameEdit_->hide();
        padNames_[static_cast<std::size_t>(pad)]->setText(padNameEdit_->text());
        link_->setPadName(pad, padNameEdit_->text());
    });
}

// Model, channel, ports, keyboard input and learning.
void DmEditorWindow::connectSettings()
{
    // Model and channel indexes go to the link only when the change comes from the user.
    connect(model_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) link_->setModel(i);
    });
    connect(channel_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) link_->setChannel(i);
    });
    // Index -1 comes from clear() or from a saved port that is missing from the list, so it is not
    // sent as a port choice.
    connect(in_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && i >= 0) link_->setInPort(i);
    });
    connect(out_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && i >= 0) link_->setOutPort(i);
    });
    // When setUseKeyboardIn reports false, the MIDI setup hook is offered if one is set.
    // updateEnabled follows because the MIDI In combo's enabling depends on this setting.
    connect(useKeyboard_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        if (!link_->setUseKeyboardIn(on) && dialogs_.showMidiSetup) dialogs_.showMidiSetup();
        updateEnabled();
    });
    // Turning Learn on starts at pad 0 unless a learn pad is already set, and turning it off sets
    // -1. The highlight follows either way.
    connect(learn_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        if (on && link_->learnPad < 0) link_->learnPad = 0;
        if (!on) link_->learnPad = -1;
        highlightLearnPad(link_->learnPad);
    });
}

// loaded_ is cleared by closeEvent, so each open after a close reads the settings, refills the
// ports and reopens them. Reopening a window that is already open only refreshes enabling and
// raises it.
void DmEditorWindow::open()
{
    if (!loaded_) {
        link_->readSettings();
        // Must follow readSettings, since fillPorts shows the saved port, model and channel
        // choices.
        fillPorts();
        link_->openPorts();
        loaded_ = true;
        for (int p = 0; p < dm::kPadCount; ++p)
            padNames_[static_cast<std::size_t>(p)]->setText(
                QString::fromStdString(s_.DrumKit.names[static_cast<std::size_t>(p)]));
    }
    updateEnabled();
    BringToFront(this);
}

// All writes happen under filling_, so none of these settings is sent back to the link. A saved
// port index past the end of the current list shows no selection. For example, a saved inPort of 3
// with two inputs gives index -1.
void DmEditorWindow::fillPorts()
{
    filling_ = true;
    const dm::Settings& set = link_->settings();
    in_->clear();
    in_->addItems(link_->inputNames());
    in_->setCurrentIndex(set.inPort < in_->count() ? set.inPort : -1);
    out_->clear();
    out_->addItems(link_->outputNames());
    out_->setCurrentIndex(set.outPort < out_->count() ? set.outPort : -1);
    model_->setCurrentIndex(set.model);
    channel_->setCurrentIndex(set.channel);
    useKeyboard_->setChecked(set.useKeyboardIn);
    filling_ = false;
}

// When no program is held the controls keep their text and only their enabling is updated.
void DmEditorWindow::fillProgram()
{
    filling_ = true;
    const bool held = link_->hasProgram();
    const dm::Bytes& program = link_->program();
    if (held) {
        // Typing stays as typed; the held name is padded with blanks.
        if (!name_->hasFocus()) name_->setText(QString::fromStdString(dm::Name(program)).trimmed());
        root_->setText(NoteText(dm::Root(program)));
        for (int p = 0; p < dm::kPadCount; ++p) {
            const std::optional<int> note = dm::PadNote(program, p);
            // A byte no note can come from is shown as it is, never played nor applied.
            padNotes_[static_cast<std::size_t>(p)]->setText(
                note ? NoteText(*note) : QStringLiteral("#%1").arg(dm::PadStored(program, p)));
        }
        // An open slider follows the program, so undo or redo moves it. filling_ keeps this from
        // writing the value back.
        if (sliderPad_ >= 0) slider_->setValue(dm::PadStored(program, sliderPad_));
        if (sliderPad_ == -2) slider_->setValue(dm::Root(program));
    }
    filling_ = false;
    // Runs after filling_ is cleared, so enabling reflects the newly filled state.
    updateEnabled();
}

// Needs no filling_, since trigger value panels send no edits when their text is set.
void DmEditorWindow::fillSetup()
{
    if (link_->hasSetup())
        for (int t = 0; t < dm::kTriggerCount; ++t)
            for (int k = 0; k < dm::kTriggerValueCount; ++k)
                triggers_[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)]->setText(
                    QString::number(dm::TriggerValue(link_->setup(), t, k)));
    updateEnabled();
}

// A held program enables the program controls and pad notes, and a held setup enables Send Setup
// and the trigger cells. Saving needs both. The MIDI In combo is disabled while the keyboard input
// is used. The slider can be hidden here but is never shown here. Undo and Redo append the link's
// step text, as in "&Undo " + undoText().
void DmEditorWindow::updateEnabled()
{
    const bool program = link_->hasProgram();
    const bool setup = link_->hasSetup();
    sendProgram_->setEnabled(program);
    apply_->setEnabled(program);
    name_->setEnabled(program);
    root_->setEnabled(program);
    learn_->setEnabled(program);
    for (PanelLabel* n : padNotes_)
        n->setEnabled(program);
    sendSetup_->setEnabled(setup);
    for (auto& row : triggers_)
        for (PanelLabel* v : row)
            v->setEnabled(setup);
    saveAction_->setEnabled(link_->bothHeld());
    in_->setEnabled(!link_->settings().useKeyboardIn);
    slider_->setVisible(slider_->isVisible() && program);
    undoAction_->setEnabled(link_->canUndo());
    undoAction_->setText(link_->canUndo() ? QStringLiteral("&Undo ") + link_->undoText() : QStringLiteral("&Undo"));
    redoAction_->setEnabled(link_->canRedo());
    redoAction_->setText(link_->canRedo() ? QStringLiteral("&Redo ") + link_->redoText() : QStringLiteral("&Redo"));
}

// sliderPad_ is set first, and the range and value are set under filling_. Otherwise setRange's
// clamping or setValue would emit valueChanged and write the old value as an edit. The slider is
// at least 120 pixels wide. For a pad, in learn mode the pressed pad becomes the learn pad, the
// pad is auditioned, and eventFilter releases it on mouse release.
void DmEditorWindow::showSlider(PanelLabel* over, int maximum, int value, int pad)
{
    sliderPad_ = pad;
    filling_ = true;
    slider_->setRange(0, maximum);
    slider_->setValue(value);
    filling_ = false;
    const QPoint at = over->mapTo(this, QPoint(0, 0));
    // Just under the panel, so the pressed panel keeps the mouse until it is let go.
    slider_->setGeometry(at.x(), at.y() + over->height(), std::max(over->width(), 120), over->height());
    slider_->show();
    slider_->raise();
    slider_->setFocus();
    noteNumber_->setText(QStringLiteral(" Note # ") + QString::number(pad == -2 ? value : value + dm::kPadNoteOffset));
    if (pad >= 0) {
        link_->learnPad = learn_->isChecked() ? pad : link_->learnPad;
        highlightLearnPad(link_->learnPad);
        link_->auditionPad(pad);
    }
}

// The editor covers the name panel exactly, with its text selected so typing replaces it.
// editingFinished or Escape ends the edit.
void DmEditorWindow::editPadName(int pad)
{
    editingPad_ = pad;
    PanelLabel* over = padNames_[static_cast<std::size_t>(pad)];
    padNameEdit_->setText(over->text());
    const QPoint at = over->mapTo(this, QPoint(0, 0));
    padNameEdit_->setGeometry(at.x(), at.y(), over->width(), over->height());
    padNameEdit_->show();
    padNameEdit_->raise();
    padNameEdit_->setFocus();
    padNameEdit_->selectAll();
}

// The learn pad is drawn white on dark blue, and the rest get empty colours. A negative pad
// unchecks Learn under filling_, so its toggled handler does not run again.
void DmEditorWindow::highlightLearnPad(int pad)
{
    for (int p = 0; p < dm::kPadCount; ++p)
        padNotes_[static_cast<std::size_t>(p)]->setColours(
            p == pad ? QColor(Qt::white) : QColor(), p == pad ? QColor(0, 0, 160) : QColor());
    if (pad < 0 && learn_->isChecked()) {
        filling_ = true;
        learn_->setChecked(false);
        filling_ = false;
    }
}

// Ignored until a setup is held, since the trigger window edits setup values.
void DmEditorWindow::openTrigger(int trigger)
{
    if (!link_->hasSetup()) return;
    trig_->open(trigger);
}

// SysEx delivery is switched off on the session link, its keyboard input and the DM input while
// the dialog runs, then switched on again. With no chooseFile hook the path is empty, which
// callers treat as a cancel.
QString DmEditorWindow::choose(bool save)
{
    FileDialogRequest r;
    r.save = save;
    r.title = save ? QStringLiteral("Save DM4-5 Program + Setup") : QStringLiteral("Open DM4-5 Program + Setup");
    r.defaultSuffix = QStringLiteral("dms");
    r.filters = kFilters;
    r.directory = s_.StartDirectory;
    // No SysEx may arrive while the dialog is open.
    if (s_.Link) {
        s_.Link->SetSysexDelivery(false);
        s_.Link->SetKeyboardSysexDelivery(false);
    }
    if (link_->in()) link_->in()->setSysexDelivery(false);
    const QString path = dialogs_.chooseFile ? dialogs_.chooseFile(r) : QString();
    if (s_.Link) {
        s_.Link->SetSysexDelivery(true);
        s_.Link->SetKeyboardSysexDelivery(true);
    }
    if (link_->in()) link_->in()->setSysexDelivery(true);
    return path;
}

// Loops so that a failed open reports its problem and offers the dialog again. Only a cancel or a
// clean open ends it.
void DmEditorWindow::openFile()
{
    if (!settle(false)) return;
    for (;;) {
        const QString path = choose(false);
        if (path.isEmpty()) return;
        const QString problem = link_->openFile(path);
        if (problem.isEmpty()) return;
        say(problem);
    }
}

// Refuses with kIncompleteText unless both program and setup are held. Returns true only when a
// path was chosen and the link reported no problem, and settle's save choice depends on this
// result.
bool DmEditorWindow::saveFile()
{
    if (!link_->bothHeld()) {
        say(QString::fromLatin1(kIncompleteText));
        return false;
    }
    const QString path = choose(true);
    if (path.isEmpty()) return false;
    const QString problem = link_->saveFile(path);
    if (!problem.isEmpty()) say(problem);
    return problem.isEmpty();
}

bool DmEditorWindow::hasUnsavedChanges() const
{
    return link_->edited();
}

bool DmEditorWindow::settleUnsavedChanges()
{
    return settle(true);
}

// Returns true at once when nothing is edited. Otherwise SettleUnsaved asks, with the file name or
// a generic label, and can save through saveFile. Its discard callback calls forgetEdits only when
// forget is set: a close passes true, while Get and Open pass false.
bool DmEditorWindow::settle(bool forget)
{
    if (!link_->edited()) return true;
    const SaveQuestion ask = dialogs_.askSave
        ? dialogs_.askSave
        : SaveQuestion([this](const QString& text) { return AskSaveChanges(text, this); });
    const QString name = link_->fileName().isEmpty() ? QStringLiteral("the DM program and setup") : link_->fileName();
    return SettleUnsaved(
        name, ask, [this] { return saveFile(); },
        [this, forget] {
            if (forget) link_->forgetEdits();
        });
}

void DmEditorWindow::say(const QString& text)
{
    if (dialogs_.message) dialogs_.message(text, this);
}

// On activation the session's InputListener is saved and replaced with -3, then restored on
// deactivation. listening_ stops a second activation from saving -3 over the saved value.
void DmEditorWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow() && !listening_) {
            previousListener_ = s_.InputListener;
            s_.InputListener = -3;
            listening_ = true;
        } else if (!isActiveWindow() && listening_) {
            s_.InputListener = previousListener_;
            listening_ = false;
        }
    }
    QWidget::changeEvent(e);
}

// A refused settle ignores the close, so the window stays open with its edits. Otherwise the
// sounding pad is released, the trigger window closed and the listener restored, since a close
// need not bring a deactivation first. The ports are closed and the settings written, and a
// settings problem is shown.
void DmEditorWindow::closeEvent(QCloseEvent* e)
{
    if (!settleUnsavedChanges()) {
        e->ignore();
        return;
    }
    link_->releasePad();
    trig_->close();
    if (listening_) {
        s_.InputListener = previousListener_;
        listening_ = false;
    }
    if (loaded_) {
        link_->closePorts();
        const QString problem = link_->writeSettings();
        loaded_ = false;
        if (!problem.isEmpty()) say(problem);
    }
    QWidget::closeEvent(e);
}

// Escape first cancels an open pad name edit without storing it. A second Escape closes the window
// through closeEvent.
void DmEditorWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (padNameEdit_->isVisible()) {
            editingPad_ = -1;
            padNameEdit_->hide();
            return;
        }
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Installed only on the pad note panels. A left press opens the slider at that pad's stored value
// and auditions the pad, but only while a program is held. A release calls releasePad in every
// case. The event is still passed to QWidget::eventFilter, so the panel itself also receives it.
bool DmEditorWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A pad note sounds from the press to the release.
    const bool press = e->type() == QEvent::MouseButtonPress;
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if ((press || release) && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        for (int p = 0; p < dm::kPadCount; ++p) {
            PanelLabel* note = padNotes_[static_cast<std::size_t>(p)];
            if (watched != note) continue;
            if (release)
                link_->releasePad();
            else if (link_->hasProgram())
                showSlider(note, dm::kPadSliderMaximum, dm::PadStored(link_->program(), p), p);
        }
    return QWidget::eventFilter(watched, e);
}

} // namespace tonesmith
