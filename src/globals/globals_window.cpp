/*
 * Builds and runs the global settings window: eight slider panels on the left; on the right two
 * toggles, a clock panel, the transmit channel, a program-select check box and Done; a status bar
 * at the bottom. Edits go through change, step or toggle to Senders::SetGlobalParam, and the
 * widgets are filled back from session_.Globals when the session emits globalsChanged or
 * globalParamStored. Filling runs under RefreshGuard, and the change handlers return early while
 * the session is refreshing, so filling the widgets sends nothing. Activating the window requests
 * the global dump, and deactivating it selects program or mix mode. Dialogs opened through
 * ownDialog are counted, so losing the focus to them does not count as leaving the window. Hover
 * texts reach the status bar through eventFilter, and file commands go to a GlobalsFiles.
 */
#include "globals/globals_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "codec/globals_layout.h"
#include "globals/globals_files.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "session/settings_store.h"
#include "widgets/arrow_button.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/message_windows.h"
#include "widgets/panel_label.h"
#include "widgets/press_latch.h"
#include "widgets/slider_track.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

using widgets::ArrowButton;
using widgets::PanelLabel;
using widgets::SliderTrack;

namespace {

const QColor kWindowBack(30, 32, 40);
const QColor kPanelBack(48, 52, 64);
const QColor kCaptionText(200, 204, 214);
const QColor kValueText(120, 255, 140);
const QColor kValueBack(10, 14, 12);
const QColor kToggleText(255, 214, 64);
const QColor kButtonBack(70, 76, 92);

// Geometry is in twips and turned into pixels by the twips helpers; the right column starts at 120
// + 5400 + 120 = 5640.
constexpr int kMargin = 120;
constexpr int kRowPitch = 375;
constexpr int kPanelHeight = 330;
constexpr int kLeftWidth = 5400;
constexpr int kRightLeft = kMargin + kLeftWidth + kMargin;
constexpr int kRightWidth = 3780;
constexpr int kValueLeft = 4080;
constexpr int kValueWidth = 1200;
constexpr int kStatusHeight = 285;

// Uses the view's size rather than a terminating nul, so a caption view need not be
// nul-terminated.
QString qs(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Example: ("G_contv", 2) gives "G_contv_2"; an index of -1 leaves "G_Tune" as it is.
QString indexed(const QString& base, int index)
{
    return index < 0 ? base : base + QStringLiteral("_%1").arg(index);
}

// The transmit-channel list: opening it says what it is for.
class ChannelList : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs before the popup opens; the window uses it to put the list's purpose in the status bar.
    std::function<void()> onOpen;

    void showPopup() override
    {
        if (onOpen) onOpen();
        QComboBox::showPopup();
    }
};

// Opens in the folder last used; the start folder until then.
QString askFile(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode, QString& folder)
{
    // The folder is updated only when the dialog is accepted, so a cancel keeps the last folder
    // used.
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Sysex OX Globals (*.syx)"), QStringLiteral("All files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("syx"));
    // A cancel or an empty selection gives an empty string, which GlobalsFiles treats as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    folder = dialog.directory().absolutePath();
    return dialog.selectedFiles().front();
}

} // namespace

GlobalsWindow::GlobalsWindow(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), senders_(senders)
{
    setObjectName(QStringLiteral("Globals"));
    setWindowTitle(QStringLiteral("Orvolux Global Settings"));
    CentreOnFirstShow(*this);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBack);
    pal.setColor(QPalette::WindowText, kCaptionText);
    pal.setColor(QPalette::Base, kValueBack);
    pal.setColor(QPalette::Text, kCaptionText);
    pal.setColor(QPalette::Button, kButtonBack);
    pal.setColor(QPalette::ButtonText, kCaptionText);
    setPalette(pal);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    // One latch is shared by every slider track and arrow button of the window.
    latch_ = new widgets::PressLatch(this);
    repeat_ = new QTimer(this);
    repeat_->setObjectName(QStringLiteral("CntTmr"));
    repeat_->setInterval(kRepeatMs);
    // The timer keeps stepping while an arrow is held; repeatRow_ of -1 means no arrow is held, so
    // a late tick does nothing.
    connect(repeat_, &QTimer::timeout, this, [this] {
        if (repeatRow_ >= 0) step(repeatRow_, repeatDelta_);
    });

    files_ = new GlobalsFiles(session_, this);
    // Each hook runs inside ownDialog, so dialogDepth_ is above zero while the dialog is open and
    // changeEvent does not take the lost activation as leaving the window.
    files_->setHooks({
        [this] { return ownDialog([this] { return dialogs_.savePath ? dialogs_.savePath(this) : QString(); }); },
        [this] { return ownDialog([this] { return dialogs_.loadPath ? dialogs_.loadPath(this) : QString(); }); },
        [this](const QString& text) {
            // Returns an empty string only to fit ownDialog's signature.
            ownDialog([&] {
                if (dialogs_.message) dialogs_.message(text, this);
                return QString();
            });
        },
    });
    connect(files_, &GlobalsFiles::status, this, &GlobalsWindow::setStatus);
    // The save and load dialogs share one folder through the shared pointer: a folder chosen in
    // either is where the next one opens, starting from the session's StartDirectory.
    auto folder = std::make_shared<QString>(session_.StartDirectory);
    dialogs_.savePath = [folder](QWidget* p) {
        return askFile(p, QStringLiteral("Save OX Globals"), QFileDialog::AcceptSave, *folder);
    };
    dialogs_.loadPath = [folder](QWidget* p) {
        return askFile(p, QStringLiteral("Load OX Globals"), QFileDialog::AcceptOpen, *folder);
    };
    dialogs_.message = [](const QString& text, QWidget* p) { ShowMessage(text, p); };

    // Labels writes into the widgets, so it must follow build.
    build();
    Labels();

    connect(&session_, &Session::globalsChanged, this, &GlobalsWindow::Labels);
    connect(&session_, &Session::globalParamStored, this, &GlobalsWindow::showEntry);
    connect(&session_, &Session::globalsCaption, this, &GlobalsWindow::setWindowTitle);
    InstallEditShortcuts(this, session_, HistoryBuffer::Globals);
    InstallPlayerKeys(this, session_);
    MarkGestureSteps(content_, session_, HistoryBuffer::Globals);
}

GlobalsWindow::~GlobalsWindow() = default;

// ---- building -------------------------------------------------------------------------------

void GlobalsWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QColor(220, 220, 224));
    barPalette.setColor(QPalette::Button, QColor(220, 220, 224));
    barPalette.setColor(QPalette::WindowText, Qt::black);
    barPalette.setColor(QPalette::ButtonText, Qt::black);
    bar->setPalette(barPalette);
    fileMenu_ = bar->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    fileMenu_->setPalette(barPalette);
    QAction* save = fileMenu_->addAction(QStringLiteral("&Save Global Settings"));
    save->setObjectName(QStringLiteral("mnuSaveGlobals"));
    connect(save, &QAction::triggered, this, &GlobalsWindow::saveGlobalSettings);
    QAction* load = fileMenu_->addAction(QStringLiteral("&Load Global Settings"));
    load->setObjectName(QStringLiteral("mnuLoadGlobals"));
    connect(load, &QAction::triggered, this, &GlobalsWindow::loadGlobalSettings);
    layout->setMenuBar(bar);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    content_->setFixedSize(twips::size(kWidthTwips, kContentHeightTwips));
    layout->addWidget(content_);

    StatusBar1 = new PanelLabel(QString(), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setBevel(PanelLabel::Bevel::Sunken);
    StatusBar1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusBar1->setColours(kCaptionText, QColor(22, 24, 30));
    StatusBar1->setFixedHeight(twips::toPx(kStatusHeight));
    layout->addWidget(StatusBar1);

    // The module's settings, one panel per slider.
    const QString help[] = {
        QStringLiteral("Master Pitch - Overall Global Transpose of All Sounds in Semitones"),
        QStringLiteral("Master Tune - Overall Global Tuning of All Sounds. (-99 to +99 Steps)"),
    };
    // The counter advances after each read, so successive calls give y = 120, 495, 870 and so on,
    // one row per slider in build order.
    int row = 0;
    auto y = [&row] { return kMargin + kRowPitch * row++; };
    addSlider(QStringLiteral("G_Tune"), -1, kGlobalMasterPitch, -12, 12, help[0], kMargin, y());
    addSlider(QStringLiteral("G_FTune"), -1, kGlobalFineTune, -99, 99, help[1], kMargin, y());
    // Four controller sliders named G_contv_0 to G_contv_3 on consecutive entries, each with range
    // 0..120.
    for (int n = 0; n < 4; ++n)
        addSlider(QStringLiteral("G_contv"), n, kGlobalFirstController + n, 0, 120,
            qs(GlobalEntryCaption(kGlobalFirstController + n))
                + QStringLiteral(" - Assignment of Continuous Controller"),
            kMargin, y());
    for (int n = 0; n < 2; ++n)
        addSlider(QStringLiteral("G_Ped"), n, kGlobalFirstPedal + n, 0, 120,
            qs(GlobalEntryCaption(kGlobalFirstPedal + n))
                + QStringLiteral(" - Assignment of Continuous Controller to Foot "),
            kMargin, y());
    addSlider(QStringLiteral("G_mps"), -1, kGlobalProgramSelect, 0, 17,
        QStringLiteral("Midi Program Select - Channel On Which OX Will Receive Prg Change Commands."), kMargin, y());
    addSlider(QStringLiteral("G_mgc"), -1, kGlobalMixGroupChannel, 0, 17,
        QStringLiteral("Mix Group - Channel on Which OX will Play Assigned Programs in the Mix"), kMargin, y());

    // The toggles, the clock, and the editor's own settings.
    G_Gm = addToggle(
        QStringLiteral("G_Gm"), kGlobalGeneralMidi, QStringLiteral("General Midi Mode  ON/OFF."), kRightLeft, kMargin);
    G_Mout = addToggle(QStringLiteral("G_Mout"), kGlobalMidiOut, QStringLiteral("Midi Out Connector Assignment."),
        kRightLeft, kMargin + kRowPitch);

    // The clock panel takes the third row of the right column; its label shows a fixed text and
    // serves as a button.
    QWidget* clock = addPanel(QStringLiteral("ClockPanel"), QStringLiteral(" Clock"), QString(), kRightLeft,
        kMargin + 2 * kRowPitch, kRightWidth);
    G_clk = new PanelLabel(QStringLiteral("Int 48 kHz"), clock);
    G_clk->setObjectName(QStringLiteral("G_clk"));
    G_clk->setGeometry(twips::rect(kValueLeft - 2040, 30, 1560, 270));
    G_clk->setBevel(PanelLabel::Bevel::Raised);
    G_clk->setPressable(true);
    G_clk->setColours(kCaptionText, kButtonBack);
    G_clk->setCursor(Qt::PointingHandCursor);
    hoverText(G_clk, QStringLiteral("Click for Device Inquiry."));
    // Clears the link's test mark, then asks for the identity reply; without a Link a click does
    // nothing.
    connect(G_clk, &PanelLabel::clicked, this, [this] {
        if (!session_.Link) return;
        session_.Link->ClearTestMark();
        session_.Link->RequestDump(static_cast<int>(RequestKind::Identity));
    });

    QWidget* channel = addPanel(QStringLiteral("ChannelPanel"), QStringLiteral(" Transmit Channel"), QString(),
        kRightLeft, kMargin + 3 * kRowPitch + 60, kRightWidth);
    auto* list = new ChannelList(channel);
    list->setObjectName(QStringLiteral("chan"));
    list->setFocusPolicy(Qt::NoFocus);
    // Item index 0..15 stands for channel 1..16, and that index is what GlobalTransmitChannel
    // stores.
    for (int c = 1; c <= 16; ++c)
        list->addItem(QStringLiteral("Channel %1").arg(c));
    QFont bold = list->font();
    bold.setBold(true);
    list->setFont(bold);
    list->setGeometry(twips::rect(kValueLeft - 2040, 15, 1560, 300));
    list->onOpen = [this] { setStatus(QStringLiteral("Current Transmiting Channel Change")); };
    chan = list;
    connect(chan, &QComboBox::activated, this, &GlobalsWindow::chanChosen);

    Check1 = new QCheckBox(QStringLiteral("Let OXEDIT Handle Midi Program Select"), content_);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setFocusPolicy(Qt::NoFocus);
    Check1->setGeometry(twips::rect(kRightLeft + 45, kMargin + 4 * kRowPitch + 120, kRightWidth - 45, 300));
    // ProgramSelectByHand is 0 when the box is ticked and 1 when it is not; activate reads it back
    // the same way.
    connect(Check1, &QCheckBox::clicked, this,
        [this](bool on) { session_.Settings.ProgramSelectByHand = static_cast<std::int16_t>(on ? 0 : 1); });

    SSCommand2 = new PanelLabel(QStringLiteral("Done"), content_);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setBevel(PanelLabel::Bevel::Raised);
    SSCommand2->setPressable(true);
    SSCommand2->setColours(kCaptionText, kButtonBack);
    SSCommand2->setGeometry(twips::rect(kRightLeft + kRightWidth - 1200, kMargin + 9 * kRowPitch, 1200, kPanelHeight));
    connect(SSCommand2, &PanelLabel::clicked, this, &GlobalsWindow::done);

    resize(sizeHint());
}

// The caption label covers most of the panel, so it gets the same hover text as the panel.
QWidget* GlobalsWindow::addPanel(const QString& name, const QString& caption, const QString& help, int x, int y, int w)
{
    auto* panel = new PanelLabel(QString(), content_);
    panel->setObjectName(name);
    panel->setBevel(PanelLabel::Bevel::Raised);
    panel->setColours(kCaptionText, kPanelBack);
    panel->setGeometry(twips::rect(x, y, w, kPanelHeight));
    auto* label = new PanelLabel(caption, panel);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setColours(kCaptionText, QColor());
    label->setGeometry(twips::rect(45, 45, 1860, 240));
    hoverText(panel, help);
    hoverText(label, help);
    return panel;
}

void GlobalsWindow::addSlider(
    const QString& base, int index, int entry, int minimum, int maximum, const QString& help, int x, int y)
{
    // A slot whose entry is 0 is free, and no slider uses entry 0, so each call takes the first
    // free slot and the rows fill in build order.
    const int row = static_cast<int>(std::ranges::find(sliders_, 0, &SliderRow::entry) - sliders_.begin());
    const QString name = indexed(base, index);
    QWidget* panel = addPanel(QStringLiteral("Panel_") + name, qs(GlobalEntryCaption(entry)), help, x, y, kLeftWidth);
    SliderRow& r = sliders_[static_cast<std::size_t>(row)];
    r.entry = entry;
    r.minimum = minimum;
    r.maximum = maximum;
    // The parts carry the control's index last: G_contvDown_2, G_contvValue_2.
    auto part = [&](const char* suffix) { return indexed(base + QLatin1String(suffix), index); };

    auto* down = new ArrowButton(ArrowButton::Style::Sound, ArrowButton::Direction::Left, panel);
    down->setObjectName(part("Down"));
    down->setGeometry(twips::rect(1935, 67, ArrowButton::kSoundSizeTwips, ArrowButton::kSoundSizeTwips));
    r.track = new SliderTrack(Qt::Horizontal, minimum, maximum, panel);
    r.track->setObjectName(name);
    r.track->move(twips::point(2160, 45));
    r.track->setPressLatch(latch_);
    auto* up = new ArrowButton(ArrowButton::Style::Sound, ArrowButton::Direction::Right, panel);
    up->setObjectName(part("Up"));
    up->setGeometry(twips::rect(3825, 67, ArrowButton::kSoundSizeTwips, ArrowButton::kSoundSizeTwips));
    r.value = new PanelLabel(QString(), panel);
    r.value->setObjectName(part("Value"));
    r.value->setBevel(PanelLabel::Bevel::Sunken);
    r.value->setColours(kValueText, kValueBack);
    r.value->setGeometry(twips::rect(kValueLeft, 30, kValueWidth, 270));
    r.value->setCursor(Qt::PointingHandCursor);
    for (QWidget* w : std::initializer_list<QWidget*> {down, r.track, up, r.value})
        hoverText(w, help);

    // Dragging sends the dragged value; the value label's click asks CycleSlider for the next
    // value from the track's value and the row's range.
    connect(r.track, &SliderTrack::dragged, this, [this, entry](int value) { change(entry, value); });
    // The row index, not a reference, is captured, and the row is looked up when clicked.
    connect(r.value, &PanelLabel::clicked, this, [this, row] {
        const SliderRow& s = sliders_[static_cast<std::size_t>(row)];
        change(s.entry, CycleSlider(s.track->value(), s.minimum, s.maximum));
    });
    // A press steps once at once and then starts the repeat timer; any release stops it and clears
    // the held row.
    for (auto [arrow, delta] : {std::pair {down, -1}, std::pair {up, 1}}) {
        arrow->setPressLatch(latch_);
        connect(arrow, &ArrowButton::pressed, this, [this, row, delta] {
            repeatRow_ = row;
            repeatDelta_ = delta;
            step(row, delta);
            repeat_->start();
        });
        connect(arrow, &ArrowButton::released, this, [this](bool) {
            repeat_->stop();
            repeatRow_ = -1;
        });
    }
}

PanelLabel* GlobalsWindow::addToggle(const QString& name, int entry, const QString& help, int x, int y)
{
    QWidget* panel = addPanel(QStringLiteral("Panel_") + name, qs(GlobalEntryCaption(entry)), help, x, y, kRightWidth);
    auto* t = new PanelLabel(QString(), panel);
    t->setObjectName(name);
    t->setBevel(PanelLabel::Bevel::Raised);
    t->setPressable(true);
    t->setColours(kToggleText, kButtonBack);
    t->setGeometry(twips::rect(kValueLeft - 2040, 30, 1560, 270));
    t->setCursor(Qt::PointingHandCursor);
    hoverText(t, help);
    // The toggle sends from its shown text, so it needs the label filled by showEntry first.
    connect(t, &PanelLabel::clicked, this, [this, entry] { toggle(entry); });
    return t;
}

// Mouse tracking is turned on so moves without a button pressed reach the filter as well.
void GlobalsWindow::hoverText(QWidget* w, const QString& text)
{
    hover_[w] = text;
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

// Only Enter and moves with no button pressed show text, and the event is always passed on, so
// hovering never swallows input.
bool GlobalsWindow::eventFilter(QObject* watched, QEvent* e)
{
    const auto it = hover_.find(watched);
    if (it == hover_.end()) return QWidget::eventFilter(watched, e);
    QPointF at;
    if (e->type() == QEvent::Enter)
        at = static_cast<QEnterEvent*>(e)->position();
    else if (e->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
        at = static_cast<QMouseEvent*>(e)->position();
    else
        return QWidget::eventFilter(watched, e);
    // Over a part with a text of its own (entered at once, or a move handed up from it), the
    // part's text stands.
    auto* w = static_cast<QWidget*>(watched);
    // The walk goes from the deepest child under the pointer up to the watched widget. Example: a
    // move over G_contvValue_2 passed up to its panel finds the value label in the map, so the
    // panel keeps the label's text instead of writing its own.
    for (QWidget* part = w->childAt(at.toPoint()); part && part != w; part = part->parentWidget())
        if (hover_.contains(part)) return QWidget::eventFilter(watched, e);
    setStatus(it->second);
    return QWidget::eventFilter(watched, e);
}

// ---- filling --------------------------------------------------------------------------------

void GlobalsWindow::Labels()
{
    // One guard spans all the entries, so no slider or toggle filled here sends a change.
    const RefreshGuard guard(session_);
    for (const SliderRow& r : sliders_)
        showEntry(r.entry);
    showEntry(kGlobalMidiOut);
    showEntry(kGlobalGeneralMidi);
}

void GlobalsWindow::showEntry(int entry)
{
    const RefreshGuard guard(session_);
    // The index is clamped to 0..19 before reading; the text comes from GlobalValueText for the
    // entry and its value.
    const int value = session_.Globals[static_cast<std::size_t>(std::clamp(entry, 0, 19))];
    const QString text = QString::fromStdString(GlobalValueText(entry, value));
    if (entry == kGlobalGeneralMidi) {
        G_Gm->setText(text);
        return;
    }
    if (entry == kGlobalMidiOut) {
        G_Mout->setText(text);
        return;
    }
    // Each slider row that shows the entry is updated, track and value label alike.
    for (const SliderRow& r : sliders_) {
        if (r.entry != entry) continue;
        r.track->setValue(value);
        r.value->setText(text);
    }
}

// ---- changes --------------------------------------------------------------------------------

void GlobalsWindow::change(int entry, int value)
{
    // Nothing is sent while filling or when the value equals the stored one, so only real changes
    // reach the module.
    if (session_.refreshing()) return;
    if (value == session_.Globals[static_cast<std::size_t>(entry)]) return;
    senders_.SetGlobalParam(entry, value);
}

void GlobalsWindow::step(int row, int delta)
{
    const SliderRow& r = sliders_[static_cast<std::size_t>(row)];
    // Example: fine tune at 99 plus 1 clamps back to 99, equals the stored value, and change sends
    // nothing.
    const int value = std::clamp(session_.Globals[static_cast<std::size_t>(r.entry)] + delta, r.minimum, r.maximum);
    change(r.entry, value);
}

// The state is read from the shown text: general MIDI showing "ON" sends 0, anything else sends 1;
// MIDI out showing "THRU" sends 0, anything else sends 1.
void GlobalsWindow::toggle(int entry)
{
    // The MIDI-out panel answers a click even while the window fills; general MIDI does not.
    if (entry == kGlobalGeneralMidi && session_.refreshing()) return;
    const bool on
        = entry == kGlobalGeneralMidi ? G_Gm->text() == QLatin1String("ON") : G_Mout->text() == QLatin1String("THRU");
    senders_.SetGlobalParam(entry, on ? 0 : 1);
}

void GlobalsWindow::chanChosen(int index)
{
    // A negative index or the channel already stored changes nothing; otherwise the new index is
    // stored and the settings are written at once.
    if (session_.refreshing() || index < 0 || index == session_.Settings.GlobalTransmitChannel) return;
    session_.Settings.GlobalTransmitChannel = static_cast<std::int16_t>(index);
    WriteSettings(session_);
}

void GlobalsWindow::saveGlobalSettings()
{
    files_->StartSave();
}

void GlobalsWindow::loadGlobalSettings()
{
    files_->Load();
}

void GlobalsWindow::setStatus(const QString& text)
{
    StatusBar1->setText(text);
}

QString GlobalsWindow::status() const
{
    return StatusBar1->text();
}

// ---- life -----------------------------------------------------------------------------------

QString GlobalsWindow::ownDialog(const std::function<QString()>& dialog)
{
    // A counter rather than a flag, so nested dialogs still count until the outermost one returns.
    ++dialogDepth_;
    const QString result = dialog();
    --dialogDepth_;
    return result;
}

void GlobalsWindow::open()
{
    BringToFront(this);
    // Some window systems hand the focus back to a window shown again without telling it.
    if (isActiveWindow() && !active_) activate();
}

void GlobalsWindow::changeEvent(QEvent* e)
{
    // Three cases: the window became active, it lost the focus to one of its own dialogs or child
    // windows, or it lost the focus to something else.
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // Back from a dialog of this window: the settings did not change meanwhile.
            if (!std::exchange(awayInDialog_, false) && !active_) activate();
        } else if (dialogDepth_ > 0 || ownsActiveWindow()) {
            // Records whether the window was active, so a window that was not active still
            // activates on return.
            awayInDialog_ = active_;
        } else if (active_) {
            deactivate();
        }
    }
    QWidget::changeEvent(e);
}

// Walks from the active window up its parents; true only when this window is an ancestor of the
// active window but not the active window itself.
bool GlobalsWindow::ownsActiveWindow() const
{
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == this) return w != QApplication::activeWindow();
    return false;
}

// The channel list and check box are filled under a guard so chanChosen and the change handlers
// ignore it, and the channel index is clamped to 0..15. Then the receive mode goes to Normal,
// TroubleState is reset and the global dump is requested.
void GlobalsWindow::activate()
{
    active_ = true;
    {
        const RefreshGuard guard(session_);
        chan->setCurrentIndex(std::clamp<int>(session_.Settings.GlobalTransmitChannel, 0, 15));
        Check1->setChecked(session_.Settings.ProgramSelectByHand == 0);
    }
    session_.ReceiveMode = receive_mode::Normal;
    session_.TroubleState = 0;
    if (session_.Link) session_.Link->RequestDump(static_cast<int>(RequestKind::Global));
}

// Stopping the repeat keeps a held arrow from stepping after the window is left; the link is set
// to program or mix mode by the session's WorkMode.
void GlobalsWindow::deactivate()
{
    active_ = false;
    repeat_->stop();
    repeatRow_ = -1;
    if (session_.Link) session_.Link->SelectMode(session_.WorkMode == WorkMode::Program ? kProgramMode : kMixMode);
}

void GlobalsWindow::done()
{
    // Deactivates before hiding, so the mode selection runs even if hiding brings no activation
    // change.
    deactivate();
    hide();
}

void GlobalsWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape only hides the window; unlike Done it does not call deactivate here.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void GlobalsWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Releases are accepted just as presses are, so no key release goes on to the parent.
    e->accept();
}

} // namespace tonesmith
