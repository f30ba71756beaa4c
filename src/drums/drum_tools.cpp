/*
 * Provides the three drum tool windows for one drum sound of the session program: a single-drum
 * editor with faders and lists, a voice chooser, and a gang editor that shows one parameter across
 * all drums. DrumToolBase holds what they share: it ties each window to `sound_`, hides it when
 * that sound is not a drum sound, refills on session and sender signals, and sends every change
 * through `DrumEdits`. Each window's `activate` reads `CurrentSound` and `CurrentDrum` and fills
 * its controls under a `RefreshGuard`; the change handlers check `refreshing()`, so filling never
 * sends. User edits set `editing_` around the send, so the `follow()` that the stored value
 * triggers does not refill over the control just moved. DrumTools builds each window on first use,
 * opens or hides it by tool number, and installs the session's `drumTool` opener.
 */
#include "drums/drum_tools.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

#include "codec/wave_names.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "protocol/address_tables.h"
#include "session/session.h"
#include "session/sub_editor_openers.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {
namespace {

using namespace drum_grid;
using widgets::Fader;
using widgets::PanelLabel;

// Index into a sound's parameters; `isDrumSound` treats a value of 1 there as a drum sound. The
// next two are indexes into a drum's entries, and `kSliderCount` sizes the single-drum fader
// arrays and their tag and head tables.
constexpr int kTypeField = 0;
constexpr int kBusField = 8;
constexpr int kNoteRangeField = 16;
constexpr int kSliderCount = 7;

// The string_view form reads Latin-1 with an explicit length, so the view need not be
// null-terminated; the std::string form goes through `fromStdString`.
QString qs(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Value panels are made pressable so their `clicked` signal can step the fader they sit under (see
// `Cycle`).
PanelLabel* ValuePanel(QWidget* parent, const QString& name)
{
    auto* p = new PanelLabel(QString(), parent);
    p->setObjectName(name);
    p->setBevel(PanelLabel::Bevel::Sunken);
    p->setPressable(true);
    p->setColours(QColor(0, 0, 0xC0), QColor(0xC0, 0xC0, 0xC0));
    return p;
}

// Captions are placed at fixed geometry; callers pass rectangles built from twips.
QLabel* Caption(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

// Steps a slider through its landmarks; its own change handler sends.
void Cycle(Fader* f)
{
    f->setValue(CycleSlider(f->value(), f->minimum(), f->maximum()));
}

} // namespace

// ---- DrumToolBase ----

DrumToolBase::DrumToolBase(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), edits_(session, senders)
{
    // Every tool window installs the same edit shortcuts, player keys and gesture-step marking
    // against the Program history buffer.
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);
    InstallPlayerKeys(this, session_);
    MarkGestureSteps(this, session_, HistoryBuffer::Program);
    // Only stores for this window's sound refill it, and only while it is visible; stores to
    // `kDrumSelectEntry` are ignored.
    connect(&session_, &Session::drumParamStored, this, [this](int sound, int, int entry) {
        if (isVisible() && sound == sound_ && entry != kDrumSelectEntry) follow();
    });
    // A drum selected elsewhere moves a visible window to that drum, if the sound is a drum sound
    // and the drum lies in 0..kDrumCount-1.
    connect(&senders, &Senders::drumSelected, this, [this](int sound, int drum) {
        if (isVisible() && isDrumSound(sound) && drum >= 0 && drum < kDrumCount) showSelected(sound, drum);
    });
    // A type change on the shown sound can turn it into a non-drum sound; the window then hides
    // instead of showing drum entries.
    connect(&session_, &Session::programParamStored, this, [this](int sound, int field) {
        if (!isVisible() || sound != sound_ || field != kTypeField) return;
        if (!drumSound()) hide();
    });
    // A newly decoded program may change the sound's type, so the drum check runs again before
    // refilling.
    connect(&session_, &Session::programDecoded, this, [this] {
        if (!isVisible()) return;
        if (!drumSound()) {
            hide();
            return;
        }
        follow();
    });
}

DrumToolBase::~DrumToolBase()
{
    // Stops any audition still sounding when the window is destroyed.
    edits_.auditionStop();
}

void DrumToolBase::open()
{
    // Marks the `WindowActivate` that `BringToFront` causes, so `event()` does not run the
    // activation a second time.
    opening_ = true;
    BringToFront(this);
    activate();
}

bool DrumToolBase::event(QEvent* e)
{
    // Any later activation, such as returning to the window, re-reads the current sound and drum
    // through `activate()`.
    if (e->type() == QEvent::WindowActivate && isVisible()) {
        // open() has run the activation already.
        if (!opening_) activate();
        opening_ = false;
    }
    if (e->type() == QEvent::WindowDeactivate) edits_.auditionStop();
    return QWidget::event(e);
}

void DrumToolBase::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window; `hideEvent` then stops any audition.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void DrumToolBase::keyReleaseEvent(QKeyEvent* e)
{
    // Key releases are consumed like presses.
    e->accept();
}

void DrumToolBase::hideEvent(QHideEvent* e)
{
    edits_.auditionStop();
    // Clearing the flag here means an open that was hidden before its activation arrived cannot
    // suppress the next real activation.
    opening_ = false;
    QWidget::hideEvent(e);
}

bool DrumToolBase::drumSound() const
{
    return isDrumSound(sound_);
}

bool DrumToolBase::isDrumSound(int sound) const
{
    // The range check comes before the index, so a sound of -1 or `kSoundCount` gives false rather
    // than reading out of bounds.
    return sound >= 0 && sound < kSoundCount
        && session_.Program.SoundParams[static_cast<std::size_t>(sound)][kTypeField] == 1;
}

const DrumEntries& DrumToolBase::entries(int drum) const
{
    // `DrumParams` is indexed drum first, then sound. The drum is clamped, e.g. -1 reads drum 0,
    // but `sound_` is not, so callers rely on `activate` having hidden the window for invalid
    // sounds.
    return session_.Program
        .DrumParams[static_cast<std::size_t>(std::clamp(drum, 0, kDrumCount - 1))][static_cast<std::size_t>(sound_)];
}

void DrumToolBase::makeCurrent(int drum)
{
    // Points the session's current sound and drum at this window's drum.
    session_.CurrentSound = sound_;
    session_.CurrentDrum = drum;
}

void DrumToolBase::setSelected(int drum, int field, int value)
{
    // Skipped while refreshing, so values written into controls during a fill are never sent;
    // otherwise the drum is selected first and then the field is set on it.
    if (session_.refreshing()) return;
    edits_.select(sound_, drum);
    edits_.setField(field, value);
}

// ---- SingleDrumWindow ----

SingleDrumWindow::SingleDrumWindow(Session& session, Senders& senders, QWidget* parent)
    : DrumToolBase(session, senders, parent)
{
    setObjectName(QStringLiteral("oxDrum"));
    // The size and all geometry below are given in twips and converted to pixels.
    setFixedSize(twips::size(8040, 3900));
    // `kTags[i]` is the tooltip for both fader i and its value panel; `kHeads[i]` is its caption,
    // and `kSingleDrumSliders[i]` gives its field and range.
    static const char* const kTags[kSliderCount] = {
        "Drum Level Setting",
        "Panning",
        "The Amount of Sound that feeds the Effect Bus",
        "Trandpose/Tune Drum. +- One Octave (1/4 of half step)",
        "Drum Pitch Modulation with Velocity.",
        "Filter Modulation with Velocity. Brightness Control.",
        "AMP Envelope Decay with Gate Mode (>99).",
    };
    static const char* const kHeads[kSliderCount] = {"Lev", "Pan", "FXLev", "Pitch", "PitVelM", "FiltVelM", "AmpDy"};
    for (int i = 0; i < kSliderCount; ++i) {
        // Columns sit 660 twips apart from 120. The caption starts 60 twips left of the column,
        // the fader 120 to its right, and the value panel 1700 twips below the fader top; e.g. i =
        // 2 gives x = 1440.
        const int x = 120 + i * 660;
        auto* head = Caption(this, QLatin1String(kHeads[i]), twips::rect(x - 60, 90, 660, 240));
        head->setAlignment(Qt::AlignCenter);
        QFont small = head->font();
        // Captions are two points smaller than the default font, never below 6.5.
        small.setPointSizeF(std::max(6.5, small.pointSizeF() - 2));
        head->setFont(small);
        auto* f = new Fader(this);
        f->setObjectName(QStringLiteral("vs_%1").arg(i));
        f->setToolTip(QLatin1String(kTags[i]));
        const SliderField& sf = kSingleDrumSliders[static_cast<std::size_t>(i)];
        f->setRange(sf.minimum, sf.maximum);
        f->move(twips::toPx(x + 120), twips::toPx(360));
        // `valueChanged` also fires when `fill()` sets the fader; `sliderMoved` returns for those
        // because the session is refreshing.
        connect(f, &Fader::valueChanged, this, [this, i](int v) { sliderMoved(i, v); });
        vs_[static_cast<std::size_t>(i)] = f;
        auto* p = ValuePanel(this, QStringLiteral("sv_%1").arg(i));
        p->setToolTip(QLatin1String(kTags[i]));
        p->setGeometry(twips::rect(x, 360 + 1700, 540, 285));
        // Clicking the value panel steps the fader, whose own change then sends through
        // `sliderMoved`.
        connect(p, &PanelLabel::clicked, this, [f] { Cycle(f); });
        sv_[static_cast<std::size_t>(i)] = p;
    }

    // The right-hand panels.
    const int rx = 4860;
    auto list = [this](const QString& name, const QString& caption, int y, auto&& items) {
        Caption(this, caption, twips::rect(rx, y, 1500, 225));
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        for (const auto& item : items)
            c->addItem(qs(item));
        c->setGeometry(twips::rect(rx, y + 225, 1500, 330));
        return c;
    };
    curve_ = list(QStringLiteral("VelCurve"), QStringLiteral(" Velocity Curve"), 360, kCurveNames);
    // Names are built for notes 0..kNoteCount-1 in order, so a combo index equals the stored note
    // value.
    std::vector<std::string> noteNames;
    for (int n = 0; n < kNoteCount; ++n)
        noteNames.push_back(NoteChoiceName(n));
    note_ = list(QStringLiteral("NoteList"), QStringLiteral(" Note"), 1020, noteNames);
    output_ = list(QStringLiteral("OutputList"), QStringLiteral(" Output"), 1680, kOutputNames);
    mute_ = list(QStringLiteral("MuteGroup"), QStringLiteral(" Group Mute"), 2340, kMuteGroupNames);
    // `activated` is emitted only for user choices, not for `setCurrentIndex` in `fill()`. Curve
    // is field 12, note 13, output 6 and group mute 15, matching `fill` and `takeSnapshot`.
    connect(curve_, &QComboBox::activated, this, [this](int i) { listChosen(12, i); });
    connect(note_, &QComboBox::activated, this, [this](int i) { listChosen(13, i); });
    connect(output_, &QComboBox::activated, this, [this](int i) { listChosen(6, i); });
    connect(mute_, &QComboBox::activated, this, [this](int i) { listChosen(15, i); });

    const int bx = 6480;
    Caption(this, QStringLiteral(" Effect Bus"), twips::rect(bx, 360, 1440, 225));
    bus_ = new QPushButton(this);
    bus_->setObjectName(QStringLiteral("BusCom"));
    bus_->setGeometry(twips::rect(bx, 585, 1440, 360));
    connect(bus_, &QPushButton::clicked, this, &SingleDrumWindow::stepBus);
    Caption(this, QStringLiteral(" Note Range"), twips::rect(bx, 1020, 1440, 225));
    noteRange_ = new QPushButton(this);
    noteRange_->setObjectName(QStringLiteral("NoteRg"));
    noteRange_->setGeometry(twips::rect(bx, 1245, 1440, 360));
    connect(noteRange_, &QPushButton::clicked, this, &SingleDrumWindow::stepNoteRange);
    drumList_ = new QComboBox(this);
    drumList_->setObjectName(QStringLiteral("DrumList"));
    // Items are added in drum order, so a row index is a drum number.
    for (int d = 0; d < kDrumCount; ++d)
        drumList_->addItem(QStringLiteral("DRUM %1").arg(d + 1));
    drumList_->setGeometry(twips::rect(bx, 1905, 1440, 330));
    connect(drumList_, &QComboBox::activated, this, &SingleDrumWindow::chooseDrum);
    audit_ = new QPushButton(QStringLiteral("Audit"), this);
    audit_->setObjectName(QStringLiteral("Audit"));
    audit_->setToolTip(QStringLiteral("Click to Audit Drum Sound"));
    audit_->setGeometry(twips::rect(bx, 2400, 1440, 360));
    // The drum sounds while Audit is held: press starts the audition, release stops it.
    connect(audit_, &QPushButton::pressed, this, [this] { edits_.auditionStart(sound_, drum_); });
    connect(audit_, &QPushButton::released, this, [this] { edits_.auditionStop(); });

    auto button = [this](const QString& name, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(twips::rect(x, 3360, 1200, 390));
        return b;
    };
    // Gang Edit emits `gangRequested`, which DrumTools connects to opening the gang window.
    QPushButton* gang = button(QStringLiteral("GangEdit"), QStringLiteral("Gang Edit"), 4860);
    QPushButton* restoreButton = button(QStringLiteral("Restore"), QStringLiteral("Restore"), 6120);
    restoreButton->setToolTip(QStringLiteral("Restore Drum Settings"));
    QPushButton* done = button(QStringLiteral("Done"), QStringLiteral("Done"), 120);
    connect(gang, &QPushButton::clicked, this, &SingleDrumWindow::gangRequested);
    connect(restoreButton, &QPushButton::clicked, this, &SingleDrumWindow::restore);
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
}

void SingleDrumWindow::activate()
{
    // Activation re-reads the session, clamps the drum into range, selects it for editing, fills
    // the controls and replaces this drum's snapshot, so Restore returns to the values seen at the
    // last activation.
    sound_ = session_.CurrentSound;
    if (!drumSound()) {
        hide();
        return;
    }
    drum_ = std::clamp(session_.CurrentDrum, 0, kDrumCount - 1);
    edits_.select(sound_, drum_);
    session_.ActiveSubEditor = 0;
    fill();
    takeSnapshot();
}

void SingleDrumWindow::showSelected(int sound, int drum)
{
    // Selecting the drum already shown is ignored, so its snapshot keeps the values from when it
    // was first shown.
    if (sound == sound_ && drum == drum_) return;
    sound_ = sound;
    drum_ = drum;
    fill();
    takeSnapshot();
}

void SingleDrumWindow::takeSnapshot()
{
    // Records every field this window edits, keyed by sound and drum; snapshots of other drums
    // stay in the map.
    const DrumEntries& e = entries(drum_);
    Snapshot s;
    for (int i = 0; i < kSliderCount; ++i)
        s.sliders[static_cast<std::size_t>(i)]
            = e[static_cast<std::size_t>(kSingleDrumSliders[static_cast<std::size_t>(i)].field)];
    s.bus = e[kBusField];
    s.curve = e[12];
    s.note = e[13];
    s.noteRange = e[kNoteRangeField];
    s.output = e[6];
    s.mute = e[15];
    snapshots_[{sound_, drum_}] = s;
}

void SingleDrumWindow::fill()
{
    // The guard is held while the controls are set, and the handlers here check
    // `session_.refreshing()` before sending.
    const RefreshGuard guard(session_);
    auto& e = session_.Program.DrumParams[static_cast<std::size_t>(drum_)][static_cast<std::size_t>(sound_)];
    // An out-of-range pan is clamped by writing straight into the session program, with no edit
    // sent.
    if (e[5] > kPanMax) e[5] = kPanMax;
    for (int i = 0; i < kSliderCount; ++i) {
        const int field = kSingleDrumSliders[static_cast<std::size_t>(i)].field;
        const int v = e[static_cast<std::size_t>(field)];
        vs_[static_cast<std::size_t>(i)]->setValue(v);
        // Faders moved by the user show `DecayForm::Moved` text instead; `follow` keeps that form
        // until an edit from elsewhere refills.
        sv_[static_cast<std::size_t>(i)]->setText(qs(SliderValueText(field, v, DecayForm::Filled)));
    }
    // The bus is stored from 0 and shown from 1, e.g. stored 2 shows "3".
    bus_->setText(QString::number(e[kBusField] + 1));
    noteRange_->setText(QString::number(e[kNoteRangeField]));
    // A stored value outside a list shows no selection (-1) rather than a wrong item.
    curve_->setCurrentIndex(e[12] >= 0 && e[12] < curve_->count() ? e[12] : -1);
    note_->setCurrentIndex(e[13] >= 0 && e[13] < kNoteCount ? e[13] : -1);
    output_->setCurrentIndex(e[6] >= 0 && e[6] < output_->count() ? e[6] : -1);
    mute_->setCurrentIndex(e[15] >= 0 && e[15] < mute_->count() ? e[15] : -1);
    drumList_->setCurrentIndex(drum_);
    // For sound_ 0 and drum_ 2 the title begins "1 Drum No. 3 : ", followed by the group and voice
    // names taken from fields 2 and 3.
    setWindowTitle(QStringLiteral("%1 Drum No. %2 : ").arg(sound_ + 1).arg(drum_ + 1) + qs(DrumGroupName(e[2]))
        + QStringLiteral(" / ") + qs(DrumVoiceName(e[2], e[3])));
}

void SingleDrumWindow::follow()
{
    // The panels keep the form a move gave them; an edit from elsewhere refills them.
    if (!editing_) fill();
}

void SingleDrumWindow::sliderMoved(int i, int value)
{
    if (session_.refreshing()) return;
    const int field = kSingleDrumSliders[static_cast<std::size_t>(i)].field;
    makeCurrent(drum_);
    // `editing_` is set around the send so the `drumParamStored` it raises does not refill and
    // overwrite the moved-form text set below.
    editing_ = true;
    edits_.setField(field, value);
    editing_ = false;
    sv_[static_cast<std::size_t>(i)]->setText(qs(SliderValueText(field, value, DecayForm::Moved)));
}

void SingleDrumWindow::listChosen(int field, int index)
{
    // An index of -1 (no item) is never sent.
    if (session_.refreshing() || index < 0) return;
    editing_ = true;
    setSelected(drum_, field, index);
    editing_ = false;
}

void SingleDrumWindow::stepBus()
{
    const int number = entries(drum_)[kBusField] + 1;
    // Cycles bus numbers 1→2→3→4→1; a stored number outside 1..4 restarts at 1. E.g. stored 3 is
    // shown as 4, so the next is 1 and 0 is sent.
    const int next = number >= 4 || number < 1 ? 1 : number + 1;
    bus_->setText(QString::number(next));
    editing_ = true;
    setSelected(drum_, kBusField, next - 1);
    editing_ = false;
}

void SingleDrumWindow::stepNoteRange()
{
    const int number = entries(drum_)[kNoteRangeField];
    // Cycles 0→1→2→3→0; a stored value outside 0..3 restarts at 0.
    const int next = number >= 3 || number < 0 ? 0 : number + 1;
    noteRange_->setText(QString::number(next));
    editing_ = true;
    setSelected(drum_, kNoteRangeField, next);
    editing_ = false;
}

void SingleDrumWindow::chooseDrum(int drum)
{
    // Makes the chosen drum current and reruns activation, which refills the window and takes a
    // fresh snapshot for that drum.
    if (drum < 0 || drum >= kDrumCount) return;
    session_.CurrentSound = sound_;
    session_.CurrentDrum = drum;
    activate();
}

void SingleDrumWindow::restore()
{
    const auto it = snapshots_.find({sound_, drum_});
    // Nothing happens until this sound and drum have a snapshot.
    if (it == snapshots_.end()) return;
    const Snapshot s = it->second;
    // The scoped history step keeps all the sends below, faders and lists alike, as one undo step
    // named "Restore Drum".
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Restore Drum"));
    for (int i = 0; i < kSliderCount; ++i)
        vs_[static_cast<std::size_t>(i)]->setValue(s.sliders[static_cast<std::size_t>(i)]);
    const std::pair<int, int> lists[] = {
        {kBusField, s.bus}, {12, s.curve}, {13, s.note}, {kNoteRangeField, s.noteRange}, {6, s.output}, {15, s.mute}};
    editing_ = true;
    for (const auto& [field, value] : lists)
        if (entries(drum_)[static_cast<std::size_t>(field)] != value) setSelected(drum_, field, value);
    editing_ = false;
    // The final fill shows all panels in their filled form again.
    fill();
}

// ---- DrumVoicesWindow ----

DrumVoicesWindow::DrumVoicesWindow(Session& session, Senders& senders, QWidget* parent)
    : DrumToolBase(session, senders, parent)
{
    setObjectName(QStringLiteral("Dr_voice"));
    setWindowTitle(QStringLiteral("Drum Voices"));
    setMinimumSize(twips::size(6405, 3480));
    groups_ = new QListWidget(this);
    groups_->setObjectName(QStringLiteral("GroupList"));
    for (int g = 0; g < kDrumGroupCount; ++g)
        groups_->addItem(qs(DrumGroupName(g)));
    voices_ = new QListWidget(this);
    voices_->setObjectName(QStringLiteral("VoiceList"));
    // Voices run top to bottom and wrap into columns; the grid size that makes three columns is
    // set in `resizeEvent`.
    voices_->setFlow(QListView::TopToBottom);
    voices_->setWrapping(true);
    voices_->setResizeMode(QListView::Adjust);
    voices_->setUniformItemSizes(true);
    // Viewport filters catch right presses on the group list for audition and left releases for
    // recording tried voices.
    groups_->viewport()->installEventFilter(this);
    voices_->viewport()->installEventFilter(this);
    // `currentRowChanged` also fires for rows set during a fill; the refreshing check skips those.
    connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!session_.refreshing() && row >= 0) chooseGroup(row);
    });
    connect(voices_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!session_.refreshing() && row >= 0) chooseVoice(row);
    });
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(text);
        return b;
    };
    done_ = button(QStringLiteral("Done"));
    compare_ = button(QStringLiteral("Compare"));
    restore_ = button(QStringLiteral("Restore"));
    audit_ = button(QStringLiteral("Audit"));
    audit_->setToolTip(QStringLiteral("Click to Audit Drum Sound"));
    connect(done_, &QPushButton::clicked, this, &QWidget::hide);
    connect(compare_, &QPushButton::clicked, this, &DrumVoicesWindow::compare);
    connect(restore_, &QPushButton::clicked, this, &DrumVoicesWindow::restore);
    connect(audit_, &QPushButton::pressed, this, [this] { edits_.auditionStart(sound_, drum_); });
    connect(audit_, &QPushButton::released, this, [this] { edits_.auditionStop(); });
    // Resizing runs `resizeEvent`, which lays out the lists and buttons.
    resize(twips::size(6405, 3480));
}

void DrumVoicesWindow::activate()
{
    sound_ = session_.CurrentSound;
    if (!drumSound()) {
        hide();
        return;
    }
    showDrum(std::clamp(session_.CurrentDrum, 0, kDrumCount - 1));
}

void DrumVoicesWindow::showSelected(int sound, int drum)
{
    if (sound == sound_ && drum == drum_) return;
    sound_ = sound;
    showDrum(drum);
}

void DrumVoicesWindow::showDrum(int drum)
{
    drum_ = drum;
    setWindowTitle(QStringLiteral("SOUND: %1 DRUM: %2").arg(sound_ + 1).arg(drum_ + 1));
    // Resetting the slots for each new drum means Compare only returns to voices tried on this
    // drum; `remembered_` keeps the group and voice at showing time for Restore.
    slots_.reset();
    fill();
    remembered_ = {entries(drum_)[2], entries(drum_)[3]};
}

void DrumVoicesWindow::fill()
{
    const RefreshGuard guard(session_);
    const DrumEntries& e = entries(drum_);
    listVoices(e[2], e[3]);
    groups_->setCurrentRow(e[2] >= 0 && e[2] < kDrumGroupCount ? e[2] : -1);
}

void DrumVoicesWindow::follow()
{
    if (!editing_) fill();
}

void DrumVoicesWindow::listVoices(int group, int voice)
{
    // `listVoices` holds its own guard because `chooseGroup` calls it outside `fill()`; an
    // out-of-range voice leaves no row current.
    const RefreshGuard guard(session_);
    voices_->clear();
    for (const std::string& name : DrumVoiceNames(group))
        voices_->addItem(qs(name));
    voices_->setCurrentRow(voice >= 0 && voice < voices_->count() ? voice : -1);
}

void DrumVoicesWindow::chooseGroup(int group, int wantedVoice)
{
    if (group < 0 || group >= kDrumGroupCount) return;
    // `VoiceForGroup` chooses the voice in the new group from the wanted voice, or from the drum's
    // current voice when none is given.
    const int voice = VoiceForGroup(group, wantedVoice >= 0 ? wantedVoice : entries(drum_)[3]);
    listVoices(group, voice);
    {
        const RefreshGuard guard(session_);
        groups_->setCurrentRow(group);
    }
    // When reached during an outer refresh, only the lists change and nothing is sent.
    if (session_.refreshing()) return;
    // The group first: the module holds the voice to the group's range.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Drum Voice"));
    // Group and voice go out inside one history step, so they undo together.
    editing_ = true;
    setSelected(drum_, 2, group);
    setSelected(drum_, 3, voice);
    editing_ = false;
}

void DrumVoicesWindow::chooseVoice(int voice)
{
    if (session_.refreshing() || voice < 0) return;
    editing_ = true;
    setSelected(drum_, 3, voice);
    editing_ = false;
}

void DrumVoicesWindow::compare()
{
    // Does nothing when the slots have nothing to compare with.
    const auto c = slots_.compare();
    if (!c) return;
    chooseGroup(c->group, c->voice);
}

void DrumVoicesWindow::restore()
{
    // Returns to the group and voice remembered when this drum was shown.
    chooseGroup(remembered_.group, remembered_.voice);
}

bool DrumVoicesWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A right press on the group list auditions the drum and is consumed, so it does not change
    // the chosen group.
    if (watched == groups_->viewport() && e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        edits_.auditionStart(sound_, drum_);
        return true;
    }
    // Any release stops the audition. A left release records the drum's group and voice, which the
    // click has already changed through `currentRowChanged`.
    if (e->type() == QEvent::MouseButtonRelease) {
        edits_.auditionStop();
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            slots_.record({entries(drum_)[2], entries(drum_)[3]});
    }
    return DrumToolBase::eventFilter(watched, e);
}

void DrumVoicesWindow::resizeEvent(QResizeEvent* e)
{
    DrumToolBase::resizeEvent(e);
    const int w = twips::fromPx(width());
    const int h = twips::fromPx(height());
    // The bottom 690 twips are reserved for buttons, with lists at least 300 tall. At the default
    // 3480 twips height, lists are 2730 high from y 60 and buttons sit at y 2880.
    const int listHeight = std::max(300, h - 690);
    groups_->setGeometry(twips::rect(60, 60, 1515, listHeight - 60));
    voices_->setGeometry(twips::rect(1575, 60, std::max(300, w - 1635), listHeight - 60));
    // Three columns across the list, whatever its viewport reports before it is shown.
    const int columnWidth = std::max(40, (voices_->width() - 2 * voices_->frameWidth() - 20) / 3);
    voices_->setGridSize(QSize(columnWidth, voices_->fontMetrics().height() + 2));
    const int y = h - 690 + 90;
    done_->setGeometry(twips::rect(w - 1695, y, 1500, 420));
    compare_->setGeometry(twips::rect(w - 3285, y, 1500, 420));
    restore_->setGeometry(twips::rect(w - 4875, y, 1500, 420));
    audit_->setGeometry(twips::rect(60, y, 1200, 420));
}

// ---- DrumGangWindow ----

DrumGangWindow::DrumGangWindow(Session& session, Senders& senders, QWidget* parent)
    : DrumToolBase(session, senders, parent)
{
    setObjectName(QStringLiteral("DrumG"));
    setWindowTitle(QStringLiteral("Drum Gang Edit"));
    setFixedSize(twips::size(8940, 3960));
    setMouseTracking(true);
    // One column per drum, 600 twips apart: a fader, a value panel and a note panel showing the
    // drum's note name.
    for (int d = 0; d < kDrumCount; ++d) {
        const int x = 120 + d * 600;
        auto* head = Caption(this, QString::number(d + 1), twips::rect(x, 60, 540, 240));
        head->setAlignment(Qt::AlignCenter);
        auto* f = new Fader(this);
        f->setObjectName(QStringLiteral("vs_%1").arg(d));
        f->move(twips::toPx(x + 120), twips::toPx(300));
        // The fader filter reports presses so `pressed` selects that drum before its moves send.
        f->installEventFilter(this);
        connect(f, &Fader::valueChanged, this, [this, d](int v) { moved(d, v); });
        vs_[static_cast<std::size_t>(d)] = f;
        auto* v = ValuePanel(this, QStringLiteral("sv_%1").arg(d));
        v->setGeometry(twips::rect(x, 2010, 540, 285));
        connect(v, &PanelLabel::clicked, this, [f] { Cycle(f); });
        values_[static_cast<std::size_t>(d)] = v;
        auto* n = ValuePanel(this, QStringLiteral("NoteLbl_%1").arg(d));
        n->setGeometry(twips::rect(x, 2340, 540, 285));
        // Tracking lets hovering over a note panel update the status bar without a press.
        n->setMouseTracking(true);
        n->installEventFilter(this);
        notes_[static_cast<std::size_t>(d)] = n;
    }
    parameters_ = new QListWidget(this);
    parameters_->setObjectName(QStringLiteral("ParamList"));
    for (const GangParameter& p : kGangParameters)
        parameters_->addItem(qs(p.name));
    parameters_->setGeometry(twips::rect(6180, 300, 2640, 2325));
    parameters_->setMouseTracking(true);
    parameters_->viewport()->setMouseTracking(true);
    parameters_->viewport()->installEventFilter(this);
    // `chooseParameter` resets the row under a guard, so this connection does not send.
    connect(parameters_, &QListWidget::currentRowChanged, this, &DrumGangWindow::chooseParameter);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("Done"));
    done->setGeometry(twips::rect(7620, 2760, 1200, 390));
    // Done clears `open_`; hiding by Escape or by the base class leaves it set.
    connect(done, &QPushButton::clicked, this, [this] {
        hide();
        open_ = false;
    });
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);
    status_->setGeometry(twips::rect(0, 3600, 8940, 360));
}

QString DrumGangWindow::statusText() const
{
    return status_->currentMessage();
}

void DrumGangWindow::activate()
{
    sound_ = session_.CurrentSound;
    if (!drumSound()) {
        hide();
        return;
    }
    open_ = true;
    setWindowTitle(QStringLiteral("%1 Drum Gang Edit").arg(sound_ + 1));
    fill();
}

void DrumGangWindow::showSelected(int sound, int)
{
    // All ten drums are on show; only another sound changes the window.
    if (sound == sound_) return;
    sound_ = sound;
    setWindowTitle(QStringLiteral("%1 Drum Gang Edit").arg(sound_ + 1));
    fill();
}

void DrumGangWindow::chooseParameter(int parameter)
{
    // Out-of-range rows, including -1, are ignored.
    if (parameter < 0 || parameter >= static_cast<int>(kGangParameters.size())) return;
    parameter_ = parameter;
    {
        const RefreshGuard guard(session_);
        parameters_->setCurrentRow(parameter);
    }
    fill();
}

void DrumGangWindow::fill()
{
    const RefreshGuard guard(session_);
    const GangParameter& p = kGangParameters[static_cast<std::size_t>(parameter_)];
    for (int d = 0; d < kDrumCount; ++d) {
        const DrumEntries& e = entries(d);
        const int v = e[static_cast<std::size_t>(p.field)];
        notes_[static_cast<std::size_t>(d)]->setText(
            e[13] >= 0 && e[13] < kNoteCount ? qs(NoteChoiceName(e[13])) : QString());
        Fader* f = vs_[static_cast<std::size_t>(d)];
        // The range is set before the value, so the value is not clamped to the previous
        // parameter's range.
        f->setRange(p.minimum, p.maximum);
        f->setValue(v);
        values_[static_cast<std::size_t>(d)]->setText(qs(GangValueText(parameter_, v)));
    }
}

void DrumGangWindow::follow()
{
    if (!editing_) fill();
}

void DrumGangWindow::pressed(int drum)
{
    // Selects the drum about to be moved; `moved` then selects it again through `setSelected`.
    if (session_.refreshing()) return;
    edits_.select(sound_, drum);
}

void DrumGangWindow::moved(int drum, int value)
{
    if (session_.refreshing()) return;
    editing_ = true;
    // `setSelected` selects this drum and sets the gang field; `editing_` stops the resulting
    // `follow` from refilling all faders mid-drag.
    setSelected(drum, kGangParameters[static_cast<std::size_t>(parameter_)].field, value);
    editing_ = false;
    values_[static_cast<std::size_t>(drum)]->setText(qs(GangValueText(parameter_, value)));
}

bool DrumGangWindow::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    // Each event is checked against every drum: a fader press selects that drum, and a note panel
    // hover, press or release is handled for that drum.
    for (int d = 0; d < kDrumCount; ++d) {
        if (watched == vs_[static_cast<std::size_t>(d)] && t == QEvent::MouseButtonPress) pressed(d);
        PanelLabel* n = notes_[static_cast<std::size_t>(d)];
        if (watched != n) continue;
        if (t == QEvent::MouseMove) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // Only the left half of a note panel shows the audition hint; the right half clears
            // the status bar.
            status_->showMessage(m->position().x() < n->width() / 2
                    ? QStringLiteral("Click on Value Panel To Audit Drum Key: ") + n->text()
                    : QString());
        }
        // Pressing a note panel auditions that drum until release.
        if (t == QEvent::MouseButtonPress) edits_.auditionStart(sound_, d);
        if (t == QEvent::MouseButtonRelease) edits_.auditionStop();
    }
    if (watched == parameters_->viewport() && t == QEvent::MouseMove)
        status_->showMessage(QStringLiteral("Select Drum Parameter"));
    // The base filter still receives every event, so none is consumed here.
    return DrumToolBase::eventFilter(watched, e);
}

// ---- DrumTools ----

DrumTools::DrumTools(Session& session, Senders& senders, QWidget* windowParent, QObject* parent)
    : QObject(parent), session_(session), senders_(senders), windowParent_(windowParent)
{
    // Installs the opener other code uses to open a tool by number; the destructor removes it.
    session_.SubEditors.drumTool = [this](int tool) { open(tool); };
    connect(&session_, &Session::closeDrumWindows, this, &DrumTools::hideAll);
}

DrumTools::~DrumTools()
{
    if (session_.SubEditors.drumTool) session_.SubEditors.drumTool = nullptr;
    // Without a window parent nothing owns the windows, so they are deleted here. A `QPointer`
    // reads null once its window is gone, and deleting null does nothing.
    if (!windowParent_) {
        delete single_.data();
        delete voices_.data();
        delete gang_.data();
    }
}

SingleDrumWindow* DrumTools::singleDrum()
{
    // Built on first use; if the window is destroyed, the `QPointer` reads null and the next call
    // builds a new one.
    if (!single_) {
        single_ = new SingleDrumWindow(session_, senders_, windowParent_);
        connect(single_, &SingleDrumWindow::gangRequested, this, [this] { open(drum_tool::Gang); });
    }
    return single_;
}

DrumVoicesWindow* DrumTools::voices()
{
    if (!voices_) voices_ = new DrumVoicesWindow(session_, senders_, windowParent_);
    return voices_;
}

DrumGangWindow* DrumTools::gang()
{
    if (!gang_) gang_ = new DrumGangWindow(session_, senders_, windowParent_);
    return gang_;
}

void DrumTools::hideAll()
{
    // Windows not yet built are skipped.
    for (QWidget* w : {static_cast<QWidget*>(single_.data()), static_cast<QWidget*>(voices_.data()),
             static_cast<QWidget*>(gang_.data())})
        if (w) w->hide();
}

void DrumTools::open(int tool)
{
    switch (tool) {
    case drum_tool::SingleDrum:
        singleDrum()->open();
        break;
    case drum_tool::Voices:
        voices()->open();
        break;
    case drum_tool::Gang:
        gang()->open();
        // Each open starts on the first gang parameter; `activate` has already filled with the
        // previous one, so `chooseParameter` fills again.
        gang()->chooseParameter(0);
        break;
    case drum_tool::HideAll:
        hideAll();
        break;
    // Unknown tool numbers do nothing.
    default:
        break;
    }
}

} // namespace tonesmith
