/*
 * Builds the MIDI set-up window with three port lists (keyboard in, SysEx in, out), their enable
 * boxes, the buttons and a status line. load fills the lists from the link's device registry and
 * lets ChoosePortsAtLoad pick the rows. It ticks the boxes from the settings under a RefreshGuard
 * and then opens the ports. Start copies the chosen port names into the remembered ports, stores
 * the rows and boxes in the settings, reopens the ports, writes the settings and tests the
 * connection. Stop stores the rows and closes the ports, and Exit puts the controls back to what
 * the settings hold. picked_ records which lists the user chose from.
 */
#include "shell/midi_setup_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "midi/midi_link.h"
#include "session/session.h"
#include "session/settings_store.h"
#include "shell/port_choice.h"
#include "widgets/help_key.h"

namespace tonesmith {
namespace {

const QString kHelpText = QStringLiteral("Press F1 for Help");
const QString kEnableHint = QStringLiteral("Mark to enable Interface");

QComboBox* portList(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // A fixed minimum of 28 characters keeps the list width the same whatever device names are
    // present.
    c->setMinimumContentsLength(28);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QCheckBox* box(const QString& name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QStringList names(QStringList (MidiDeviceRegistry::*list)() const, MidiLink* link)
{
    // Calls the given registry member through the pointer; without a link every list stays empty,
    // which later disables Start and Stop.
    return link ? (link->registry().*list)() : QStringList();
}

}  // namespace

const QString MidiSetupWindow::kCaption = QStringLiteral("  Midi Setup - ToneSmith");

MidiSetupWindow::MidiSetupWindow(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("md"));
    setWindowTitle(kCaption);
    InstallHelpKey(this, session_);

    Frame1 = new QGroupBox(QStringLiteral("MIDI In (External Keyboard Controller)"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cbi_[0] = portList(QStringLiteral("cbi_0"), Frame1);
    che_[0] = box(QStringLiteral("che_0"), QStringLiteral("Enable Midi IN Controller interface."), Frame1);
    chkKbdChn = box(QStringLiteral("chkKbdChn"), QStringLiteral(" Use External Keyboard Midi Channel"), Frame1);
    auto* kf = new QVBoxLayout(Frame1);
    kf->addWidget(cbi_[0]);
    kf->addWidget(che_[0]);
    kf->addWidget(chkKbdChn);

    auto* inCaption = new QLabel(QStringLiteral("MIDI In (Orvolux)"), this);
    inCaption->setObjectName(QStringLiteral("Label1"));
    cbi_[1] = portList(QStringLiteral("cbi_1"), this);
    che_[1] = box(QStringLiteral("che_1"), QStringLiteral("Enable Midi IN interface"), this);
    auto* outCaption = new QLabel(QStringLiteral("MIDI Out (Orvolux) "), this);
    outCaption->setObjectName(QStringLiteral("Label2"));
    cbo_ = portList(QStringLiteral("cbo_0"), this);
    chea_ = box(QStringLiteral("chea_0"), QStringLiteral("Enable Midi OUT interface"), this);

    cmdStart = button(QStringLiteral("cmdStart"), QStringLiteral("Start"), this);
    cmdStop = button(QStringLiteral("cmdStop"), QStringLiteral("Stop"), this);
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("Exit"), this);
    cmdTrouble = button(QStringLiteral("cmdTrouble"), QStringLiteral("TroubleShooting"), this);
    cmdTest = button(QStringLiteral("cmdTest"), QStringLiteral("?"), this);
    cmdTest->setToolTip(QStringLiteral("Test Connection"));
    cmdTest->setFixedWidth(28);
    // Stays disabled until setTroubleshootingOpener supplies a non-empty function.
    cmdTrouble->setEnabled(false);

    lblHelp = new QLabel(kHelpText, this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblHelp->setAlignment(Qt::AlignCenter);
    lblHelp->setMouseTracking(true);
    lblHint = new QLabel(QStringLiteral("A port that hangs: press Stop, then Start."), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its room is kept while it is empty, so the buttons never move under the pointer when a
    // reason appears or goes; three lines hold the longest reason, the tooltip has all of it.
    lblStatus->setFixedHeight(3 * lblStatus->fontMetrics().lineSpacing() + 2 * lblStatus->frameWidth() + 4);
    // Nor does a long reason widen the window: it wraps within the width the controls give.
    QSizePolicy keepRoom(QSizePolicy::Ignored, QSizePolicy::Fixed);
    keepRoom.setRetainSizeWhenHidden(true);
    lblStatus->setSizePolicy(keepRoom);
    lblStatus->setVisible(false);

    // Hovering over the help label or one of the three enable boxes rewrites the help text, as
    // handled in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(lblHelp), static_cast<QWidget*>(che_[0]),
                       static_cast<QWidget*>(che_[1]), static_cast<QWidget*>(chea_)})
        w->installEventFilter(this);

    auto* ports = new QGridLayout;
    ports->addWidget(inCaption, 0, 0);
    ports->addWidget(cbi_[1], 1, 0);
    ports->addWidget(che_[1], 2, 0);
    ports->addWidget(outCaption, 0, 1);
    ports->addWidget(cbo_, 1, 1);
    ports->addWidget(chea_, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdStop);
    buttons->addWidget(cmdTest);
    buttons->addStretch();
    buttons->addWidget(cmdTrouble);
    buttons->addWidget(cmdExit);

    auto* v = new QVBoxLayout(this);
    v->addLayout(ports);
    v->addWidget(Frame1);
    v->addWidget(lblHint);
    v->addWidget(lblHelp);
    v->addLayout(buttons);
    v->addWidget(lblStatus);
    // A taller window grows below the controls, not between them.
    v->addStretch();

    QComboBox* const lists[] = {cbi_[0], cbi_[1], cbo_};
    for (int i = 0; i < 3; ++i)
        connect(lists[i], &QComboBox::activated, this, [this, i] { picked_[i] = true; });
    connect(cmdStart, &QPushButton::clicked, this, &MidiSetupWindow::start_midi);
    connect(cmdStop, &QPushButton::clicked, this, &MidiSetupWindow::stop_midi);
    connect(cmdExit, &QPushButton::clicked, this, &MidiSetupWindow::exit_window);
    connect(cmdTest, &QPushButton::clicked, this, &MidiSetupWindow::TestConnection);
    connect(cmdTrouble, &QPushButton::clicked, this, [this] {
        if (openTroubleshooting_) openTroubleshooting_();
    });
    connect(chkKbdChn, &QCheckBox::toggled, this, [this](bool on) {
        // load ticks this box inside a RefreshGuard, so a toggle made by the code is not written
        // back to the link.
        if (session_.refreshing()) return;
        if (session_.Link) session_.Link->UseKeyboardChannel = on;
    });
    connect(&session_, &Session::setupCaption, this, &QWidget::setWindowTitle);
    connect(&session_, &Session::portsChanged, this, &MidiSetupWindow::showPortState);
}

MidiSetupWindow::~MidiSetupWindow() = default;

void MidiSetupWindow::fillLists()
{
    // The registry enumerated the devices when the MIDI system was built, moments before.
    MidiLink* link = session_.Link;
    const QStringList inputs = names(&MidiDeviceRegistry::inputNames, link);
    const QStringList outputs = names(&MidiDeviceRegistry::outputNames, link);
    // The lists are cleared first so a second load does not add every device twice.
    for (QComboBox* c : {cbi_[0], cbi_[1], cbo_}) c->clear();
    cbo_->addItems(outputs);
    cbi_[0]->addItems(inputs);
    cbi_[1]->addItems(inputs);

    // The chosen rows and any messages come from ChoosePortsAtLoad; each message is forwarded
    // through the session's messageToShow signal.
    const PortSelection sel = ChoosePortsAtLoad(session_.Settings, session_.Ports, inputs, outputs);
    cbi_[0]->setCurrentIndex(sel.keyboardIn);
    cbi_[1]->setCurrentIndex(sel.sysexIn);
    cbo_->setCurrentIndex(sel.out);
    // Rows set by the code above are not the user's picks.
    forgetPicks();
    for (const QString& m : sel.messages) emit session_.messageToShow(m);
}

void MidiSetupWindow::load()
{
    {
        // The guard ends with this block, so OpenPorts runs after refreshing is over.
        RefreshGuard guard(session_);
        fillLists();
        che_[0]->setChecked(session_.Settings.KeyboardInEnabled);
        che_[1]->setChecked(session_.Settings.SysexInEnabled);
        chea_->setChecked(session_.Settings.OutEnabled);
        chkKbdChn->setChecked(session_.Link && session_.Link->UseKeyboardChannel);
    }
    if (session_.Link) session_.Link->OpenPorts();
}

void MidiSetupWindow::unload()
{
    if (session_.Link) session_.Link->ClosePorts();
}

// With keepStoredWhenNone a list showing no row (-1) leaves its stored row unchanged; without it,
// -1 is stored. For example, Stop with an empty output list sets OutPort to -1, while Start keeps
// the old value.
void MidiSetupWindow::storeSelections(bool keepStoredWhenNone)
{
    auto store = [keepStoredWhenNone](QComboBox* list, std::int16_t& stored) {
        const int row = list->currentIndex();
        if (row >= 0 || !keepStoredWhenNone) stored = static_cast<std::int16_t>(row);
    };
    store(cbi_[0], session_.Settings.KeyboardInPort);
    store(cbi_[1], session_.Settings.SysexInPort);
    store(cbo_, session_.Settings.OutPort);
}

void MidiSetupWindow::storeEnableBoxes()
{
    session_.Settings.KeyboardInEnabled = che_[0]->isChecked();
    session_.Settings.SysexInEnabled = che_[1]->isChecked();
    session_.Settings.OutEnabled = chea_->isChecked();
}

void MidiSetupWindow::start_midi()
{
    // A port the user picked is remembered by name; one shown only because the remembered port
    // is missing is not, so that port is chosen again once it is back.
    struct Pick {
        QComboBox* list;
        std::int16_t stored;
        std::string RememberedPorts::*name;
        bool picked;
    };
    // Each entry copies the stored row and the picked flag as they are now, before storeSelections
    // and forgetPicks change them.
    const Pick picks[] = {{cbi_[0], session_.Settings.KeyboardInPort, &RememberedPorts::keyboardIn, picked_[0]},
                          {cbi_[1], session_.Settings.SysexInPort, &RememberedPorts::sysexIn, picked_[1]},
                          {cbo_, session_.Settings.OutPort, &RememberedPorts::out, picked_[2]}};
    // This snapshot lets the remembered ports be written only when a name actually changed.
    const RememberedPorts before = session_.Ports;
    for (const Pick& p : picks) {
        const int row = p.list->currentIndex();
        // A name is taken when the user picked from the list, when the row differs from the stored
        // one, or when no name is remembered yet. For example, stored row 1, list still on row 1,
        // not picked, name known: the name is kept.
        if (row >= 0 && (p.picked || row != p.stored || (session_.Ports.*p.name).empty()))
            session_.Ports.*p.name = p.list->currentText().toStdString();
    }
    forgetPicks();
    // The rows and boxes go into the settings before the ports are opened and the settings are
    // written.
    storeSelections(true);
    storeEnableBoxes();
    if (session_.Link) session_.Link->OpenPorts();
    WriteSettings(session_);
    if (session_.Ports != before) WriteRememberedPorts(session_);
    // Runs after the ports are reopened, so the check reflects the new choice.
    TestConnection();
}

void MidiSetupWindow::stop_midi()
{
    // Stop stores -1 for a list with no row and leaves picked_ alone, so a later Start still sees
    // a pick as new.
    storeSelections(false);
    if (session_.Link) session_.Link->ClosePorts();
    TestConnection();
}

void MidiSetupWindow::exit_window()
{
    // Leaving without "Start" forgets what was changed here.
    showApplied();
    hide();
}

void MidiSetupWindow::showApplied()
{
    // The session is marked as refreshing while the controls are set back to the stored values.
    RefreshGuard guard(session_);
    const EditorSettings& s = session_.Settings;
    // A list put back to another row no longer shows the user's pick; one left as it is (Stop
    // stored it) still does.
    auto select = [this](int i, QComboBox* list, int row) {
        // A stored row past the end of the list (for example row 4 in a list of 3), or -1, shows
        // no selection.
        const int shown = row < list->count() ? row : -1;
        // The pick flag is cleared only when the shown row actually changes.
        if (shown != list->currentIndex()) picked_[i] = false;
        list->setCurrentIndex(shown);
    };
    select(0, cbi_[0], s.KeyboardInPort);
    select(1, cbi_[1], s.SysexInPort);
    select(2, cbo_, s.OutPort);
    che_[0]->setChecked(s.KeyboardInEnabled);
    che_[1]->setChecked(s.SysexInEnabled);
    chea_->setChecked(s.OutEnabled);
}

void MidiSetupWindow::forgetPicks()
{
    for (bool& p : picked_) p = false;
}

void MidiSetupWindow::setStatusLine(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->setToolTip(text);
    // The line hides when the text is empty; its retained size keeps the layout still.
    lblStatus->setVisible(!text.isEmpty());
}

// Without a link the text is empty, so the status line hides.
void MidiSetupWindow::showPortState() { setStatusLine(session_.Link ? session_.Link->notReadyReason() : QString()); }

void MidiSetupWindow::TestConnection()
{
    if (session_.Link)
        session_.Link->TestConnection();
    else
        setWindowTitle(QStringLiteral(" Check MIDI Communication!"));
}

void MidiSetupWindow::setTroubleshootingOpener(std::function<void()> open)
{
    openTroubleshooting_ = std::move(open);
    // The button is enabled only when a non-empty function was given.
    cmdTrouble->setEnabled(static_cast<bool>(openTroubleshooting_));
}

void MidiSetupWindow::Form_Activate()
{
    // Start and Stop depend only on the SysEx input list having entries.
    const bool haveInputs = cbi_[1]->count() > 0;
    cmdStop->setEnabled(haveInputs);
    cmdStart->setEnabled(haveInputs);
    TestConnection();
}

void MidiSetupWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Runs each time the window gains focus, not when it loses it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

bool MidiSetupWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter) {
        if (watched == lblHelp)
            lblHelp->setText(kHelpText);
        else if (watched == che_[0] || watched == che_[1] || watched == chea_)
            lblHelp->setText(kEnableHint);
    }
    // The base result is returned, so the watched widgets still get the event.
    return QWidget::eventFilter(watched, e);
}

void MidiSetupWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Unlike Exit, Escape hides the window without calling showApplied, so the controls keep
        // their unapplied state.
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace tonesmith
