/*
 * Implements the keyboard-zone windows: the mix kind edits the key limits of 16 channels and the
 * program kind those of 4 sounds. Each row holds a low spin bar, its note panel, a ZoneBar that
 * draws the range in twips, a high spin bar and its panel. Every way of editing (spinning,
 * releasing a bar drag, learning from the controller keyboard, Restore) ends in setting a spin
 * bar's value, whose valueChanged handler sends the limit and opens a history step. Refills run
 * under RefreshGuard, so they move the controls without sending anything. Activation saves the
 * limits for Restore. Losing activation, hiding or destruction stops learning, and for the mix
 * kind turns MIDI out back off on the channels the learn box switched on.
 */
#include "main_window/zone_windows.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "codec/mix_fields.h"
#include "main_window/zone_scale.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "session/option_names.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

using widgets::PanelLabel;
namespace zs = zone_scale;

namespace {

// Sound-parameter indices of the low and high key limits in the program buffer.
constexpr int kSoundLowField = 28;
constexpr int kSoundHighField = 29;
// Values of Session::ZoneLearn that route learned keys to the mix or the program window; 0 means
// no window is learning.
constexpr int kLearnMix = 2;
constexpr int kLearnProgram = 1;

// Editable rows draw their range in blue, and disabled rows in grey.
const QColor kEnabledLine(0, 0, 255);
const QColor kDisabledLine(128, 128, 128);
const QColor kBarBackground(224, 224, 224);

// Row geometry in twips.
constexpr int kRowHeight = 255;
// Added after every fourth row (r / 4), so the 16 mix rows form four groups.
constexpr int kGroupGap = 75;
constexpr int kTop = 90;
constexpr int kSpinWidth = 480;
constexpr int kPanelWidth = 600;
constexpr int kBarWidth = 5220;
constexpr int kGap = 45;

QString noteText(int note)
{
    return QString::fromStdString(NoteName(note));
}

} // namespace

// ---- the bar ----------------------------------------------------------------------------------

ZoneBar::ZoneBar(QWidget* parent) : QWidget(parent), colour_(kEnabledLine)
{
    setCursor(Qt::CrossCursor);
}

// Skipping identical ends avoids a repaint on every refill that changes nothing.
void ZoneBar::setEnds(int leftTwips, int rightTwips)
{
    if (left_ == leftTwips && right_ == rightTwips) return;
    left_ = leftTwips;
    right_ = rightTwips;
    update();
}

void ZoneBar::setLineColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

// Everything is placed in twips through zone_scale and converted to pixels only when drawn, so the
// note positions match the drag arithmetic.
void ZoneBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBarBackground);
    // The 128-note scale: a tick per octave from C -2.
    p.setPen(QColor(160, 160, 160));
    // Notes 0, 12, ... 120 give 11 ticks, 480 twips apart.
    for (int n = 0; n <= zs::kTopNote; n += 12) {
        const double x = twips::toPxF(zs::NoteX(n));
        p.drawLine(QPointF(x, height() - 4), QPointF(x, height()));
    }
    p.setRenderHint(QPainter::Antialiasing);
    // Round caps keep a one-note range (left equal to right) visible as a dot.
    QPen pen(colour_, 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The line sits 120 twips down, or at mid-height on a bar too short for that.
    const double y = std::min(twips::toPxF(120), height() / 2.0);
    p.drawLine(QPointF(twips::toPxF(left_), y), QPointF(twips::toPxF(right_), y));
}

void ZoneBar::mousePressEvent(QMouseEvent* e)
{
    // Press positions are sent in twips so that the zone_scale functions can work on them
    // directly.
    emit pressed(e->button(), twips::fromPx(e->position().toPoint().x()));
}

void ZoneBar::mouseMoveEvent(QMouseEvent* e)
{
    // Moves are forwarded only while the left or right button is held. When both are held,
    // barDragged gives the left end priority.
    if (e->buttons() & (Qt::LeftButton | Qt::RightButton))
        emit dragged(e->buttons(), twips::fromPx(e->position().toPoint().x()));
}

void ZoneBar::mouseReleaseEvent(QMouseEvent* e)
{
    emit released(e->button());
}

// ---- the window -------------------------------------------------------------------------------

ZoneWindow::ZoneWindow(Kind kind, Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint),
      kind_(kind),
      session_(session),
      senders_(senders)
{
    setWindowTitle(QStringLiteral(" Keyboard Zones"));
    // Closing therefore only hides the window; the object, its saved limits and its learn marks
    // survive for the next open.
    setAttribute(Qt::WA_DeleteOnClose, false);
    CentreOnFirstShow(*this);
    // Mix: one row per channel; program: one row per sound.
    rows_.resize(kind_ == Kind::Mix ? 16 : 4);
    // A mark of 1 means that the learn box did not switch the channel's MIDI out on; learnToggled
    // sets 0 on the channels it changes.
    midiOutMark_.fill(1);
    build();

    connect(&session_, &Session::zoneLearnKey, this, [this](int zone, int note, int velocity) {
        // Keys are taken only while the session's ZoneLearn matches this window's kind.
        if (zone == (kind_ == Kind::Mix ? kLearnMix : kLearnProgram)) set_Kval(note, velocity);
    });
    // Undo and redo refill the rows they touch.
    if (kind_ == Kind::Mix) {
        connect(&session_, &Session::mixParamStored, this, [this](int channel, int field) {
            // limitStored acts only during history replay; ordinary edits have already updated the
            // row themselves.
            if (field == mix_field::KeyLow || field == mix_field::KeyHigh) limitStored(channel);
        });
    } else {
        connect(&session_, &Session::programParamStored, this, [this](int sound, int field) {
            if (field == kSoundLowField || field == kSoundHighField) limitStored(sound);
        });
        // A newly decoded program can change the limits and the sound types, so while the window
        // is visible every row is refilled and its editability is worked out again.
        connect(&session_, &Session::programDecoded, this, [this] {
            if (isVisible()) {
                RefreshGuard guard(session_);
                for (int r = 0; r < rowCount(); ++r)
                    fillRow(r);
                updateRowStates();
            }
        });
    }
    const HistoryBuffer buffer = kind_ == Kind::Mix ? HistoryBuffer::Mix : HistoryBuffer::Program;
    InstallEditShortcuts(this, session_, buffer);
    InstallPlayerKeys(this, session_);
    // A spin arrow held down with its repeats is one step.
    MarkGestureSteps(this, session_, buffer);
}

ZoneWindow::~ZoneWindow()
{
    // Unloaded while up (a working-mode change): the channels learning switched on go back off.
    if (active_) deactivate();
    // ZoneLearn is cleared only while it still holds this window's value, so learning in the other
    // zone window is left alone.
    const int mine = kind_ == Kind::Mix ? kLearnMix : kLearnProgram;
    if (session_.ZoneLearn == mine) session_.ZoneLearn = 0;
}

MixZoneWindow::MixZoneWindow(Session& session, Senders& senders, QWidget* parent)
    : ZoneWindow(Kind::Mix, session, senders, parent)
{
    setObjectName(QStringLiteral("mixzon"));
}

ProgramZoneWindow::ProgramZoneWindow(Session& session, Senders& senders, QWidget* parent)
    : ZoneWindow(Kind::Program, session, senders, parent)
{
    setObjectName(QStringLiteral("zon"));
}

void ZoneWindow::build()
{
    // These are design heights that include the caption and frame, which are taken off below.
    const int outerHeight = kind_ == Kind::Mix ? 5700 : 2385;
    // The design size includes a caption and frame of about 405 twips.
    setFixedSize(twips::size(7890 - 120, outerHeight - 405));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    QFont small = font();
    small.setPointSizeF(7.5);
    for (int r = 0; r < rowCount(); ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        // For example, r = 5 gives y = 90 + 5 × 255 + 1 × 75 = 1440 twips.
        const int y = kTop + r * kRowHeight + (r / 4) * kGroupGap;
        int x = 90;
        // Each spin bar covers the notes 0 to 127, and its page step of 12 moves by an octave.
        auto spin = [&](const char* name) {
            auto* s = new QScrollBar(Qt::Horizontal, this);
            s->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(r));
            s->setRange(0, zs::kTopNote);
            s->setPageStep(12);
            s->setGeometry(twips::rect(x, y + 15, kSpinWidth, kRowHeight - 45));
            x += kSpinWidth + kGap;
            return s;
        };
        auto panel = [&](const char* name, bool high) {
            auto* p = new PanelLabel(QString(), this);
            p->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(r));
            p->setBevel(PanelLabel::Bevel::Sunken);
            p->setFont(small);
            p->setColours(Qt::black, QColor(192, 192, 192));
            p->setGeometry(twips::rect(x, y + 15, kPanelWidth, kRowHeight - 45));
            if (kind_ == Kind::Program)
                p->setToolTip(QStringLiteral("Sound %1 Keyboard Zone %2 Limit").arg(r + 1).arg(high ? "High" : "Low"));
            // Clicking either panel makes the row the target of learned keys.
            connect(p, &PanelLabel::clicked, this, [this, r] { selectByPanel(r); });
            x += kPanelWidth + kGap;
            return p;
        };
        // x runs left to right: spin at 90, low panel at 615, bar at 1260, high spin at 6525 and
        // high panel at 7050, ending at 7650. The bar's 5220 twips take in the top note's position
        // of 5140.
        row.vbs = spin("vbs");
        row.bp = panel("bp", false);
        row.imk = new ZoneBar(this);
        row.imk->setObjectName(QStringLiteral("imk_%1").arg(r));
        row.imk->setGeometry(twips::rect(x, y, kBarWidth, kRowHeight - 15));
        x += kBarWidth + kGap;
        row.vts = spin("vts");
        row.tp = panel("tp", true);
        connect(row.vbs, &QScrollBar::valueChanged, this, [this, r](int v) { lowChanged(r, v); });
        connect(row.vts, &QScrollBar::valueChanged, this, [this, r](int v) { highChanged(r, v); });
        connect(row.imk, &ZoneBar::pressed, this, [this, r](Qt::MouseButton b, int x) { barPressed(r, b, x); });
        connect(row.imk, &ZoneBar::dragged, this, [this, r](Qt::MouseButtons b, int x) { barDragged(r, b, x); });
        connect(row.imk, &ZoneBar::released, this, [this, r](Qt::MouseButton b) { barReleased(r, b); });
    }
    // For the mix kind this gives 90 + 16 × 255 + 3 × 75 + 90 = 4485 twips; for the program kind,
    // 90 + 1020 + 0 + 90 = 1200.
    const int bottom = kTop + rowCount() * kRowHeight + (rowCount() / 4 - 1) * kGroupGap + 90;

    Check1 = new QCheckBox(QStringLiteral("Select ranges using Controller Keyboard"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Select Zones by pressing corresponding Keys (Click on labels to select Sound)"));
    QPalette green = Check1->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    Check1->setPalette(green);
    Check1->setGeometry(twips::rect(90, bottom, 3900, 285));
    connect(Check1, &QCheckBox::toggled, this, &ZoneWindow::learnToggled);

    Label1 = new QLabel(QStringLiteral("Press and drag L and  R mouse "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    Label1->setFont(arial);
    Label1->setAutoFillBackground(true);
    QPalette white = Label1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(white);
    Label1->setGeometry(twips::rect(90, bottom + 345, 3900, 285));

    SSCommand1 = new QPushButton(QStringLiteral("Restore"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setGeometry(twips::rect(4800, bottom + 60, 1200, 450));
    SSCommand1->setFocusPolicy(Qt::NoFocus);
    connect(SSCommand1, &QPushButton::clicked, this, &ZoneWindow::Restore);
    SSCommand2 = new QPushButton(QStringLiteral("Done"), this);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setGeometry(twips::rect(6180, bottom + 60, 1200, 450));
    SSCommand2->setFocusPolicy(Qt::NoFocus);
    connect(SSCommand2, &QPushButton::clicked, this, &ZoneWindow::Done);
}

// ---- buffer access ----------------------------------------------------------------------------

int ZoneWindow::low(int r) const
{
    // The session buffers are read directly and r is not checked, so it must be below rowCount.
    const auto i = static_cast<std::size_t>(r);
    return kind_ == Kind::Mix ? session_.Mix.MixChannel[i][mix_field::KeyLow]
                              : session_.Program.SoundParams[i][kSoundLowField];
}

int ZoneWindow::high(int r) const
{
    const auto i = static_cast<std::size_t>(r);
    return kind_ == Kind::Mix ? session_.Mix.MixChannel[i][mix_field::KeyHigh]
                              : session_.Program.SoundParams[i][kSoundHighField];
}

void ZoneWindow::sendLimit(int r, bool highLimit, int v)
{
    if (kind_ == Kind::Mix) {
        senders_.SetMixParam(r, highLimit ? mix_field::KeyHigh : mix_field::KeyLow, v);
        return;
    }
    // The program sender addresses CurrentSound, so that value is switched to the row's sound only
    // for the send and then put back, leaving the user's sound selection unchanged.
    const int previous = std::exchange(session_.CurrentSound, r);
    senders_.SetSoundParam(highLimit ? kSoundHighField : kSoundLowField, v);
    session_.CurrentSound = previous;
}

bool ZoneWindow::rowEditable(int r) const
{
    // A mix row is editable only while its channel's Enable field is 1.
    if (kind_ == Kind::Mix) return session_.Mix.MixChannel[static_cast<std::size_t>(r)][mix_field::Enable] == 1;
    // A drum set has no key range: its field 28 would retune the module's selected drum.
    return session_.Program.SoundParams[static_cast<std::size_t>(r)][0] != 1;
}

void ZoneWindow::updateRowStates()
{
    for (int r = 0; r < rowCount(); ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        const bool on = rowEditable(r);
        for (QWidget* w : {static_cast<QWidget*>(row.vbs), static_cast<QWidget*>(row.bp),
                 static_cast<QWidget*>(row.imk), static_cast<QWidget*>(row.vts), static_cast<QWidget*>(row.tp)})
            w->setEnabled(on);
        row.imk->setLineColour(on ? kEnabledLine : kDisabledLine);
    }
}

void ZoneWindow::fillRow(int r)
{
    Row& row = rows_[static_cast<std::size_t>(r)];
    const int lo = low(r), hi = high(r);
    row.imk->setEnds(zs::NoteX(lo), zs::NoteX(hi));
    row.vbs->setValue(lo);
    row.vts->setValue(hi);
    row.bp->setText(noteText(lo));
    row.tp->setText(noteText(hi));
    // Clearing the pending drag notes means that a release after a refill sends nothing.
    row.dragLow = row.dragHigh = -1;
}

void ZoneWindow::limitStored(int r)
{
    // Indices outside the rows are ignored, as is every store outside undo or redo replay.
    if (r < 0 || r >= rowCount() || !session_.History || !session_.History->replaying()) return;
    RefreshGuard guard(session_);
    fillRow(r);
}

// ---- activation -------------------------------------------------------------------------------

void ZoneWindow::open()
{
    // A drum set has no key range: the window does not stay up for one.
    if (kind_ == Kind::Program
        && session_.Program.SoundParams[static_cast<std::size_t>(std::clamp(session_.CurrentSound, 0, 3))][0] == 1) {
        hide();
        return;
    }
    BringToFront(this);
    // Some window systems hand the focus back to a window shown again without telling it.
    if (!active_) activate();
}

// Activation changes drive activate and deactivate, and active_ keeps either from running twice in
// a row.
void ZoneWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        if (!active_) activate();
    } else if (active_) {
        deactivate();
    }
}

void ZoneWindow::hideEvent(QHideEvent* e)
{
    // Hiding by any route, whether Done, Escape or the close button, ends learning.
    if (active_) deactivate();
    QWidget::hideEvent(e);
}

void ZoneWindow::activate()
{
    // The drum test is repeated here because activation can also come from the window system, not
    // only from open.
    active_ = true;
    if (kind_ == Kind::Program) {
        const int sound = std::clamp(session_.CurrentSound, 0, 3);
        if (session_.Program.SoundParams[static_cast<std::size_t>(sound)][0] == 1) {
            hide();
            return;
        }
    }
    {
        RefreshGuard guard(session_);
        for (int r = 0; r < rowCount(); ++r) {
            Row& row = rows_[static_cast<std::size_t>(r)];
            // Every mix channel starts unmarked, so only the channels switched on during this
            // activation are switched back off later.
            if (kind_ == Kind::Mix) midiOutMark_[static_cast<std::size_t>(r)] = 1;
            fillRow(r);
            // The limits are saved at each activation, so Restore goes back to what the rows held
            // when the window last became active.
            row.savedLow = low(r);
            row.savedHigh = high(r);
        }
        updateRowStates();
    }
    if (kind_ == Kind::Mix) {
        // In a mix window, the row of the current channel becomes the target of learned keys.
        const int r = std::clamp(session_.CurrentChannel, 0, rowCount() - 1);
        selectByPanel(r);
    }
}

void ZoneWindow::deactivate()
{
    active_ = false;
    {
        // The box is unticked without emitting toggled, so learnToggled does not run; the
        // ZoneLearn reset and the channel restore below do its work instead.
        const QSignalBlocker block(Check1);
        Check1->setChecked(false);
    }
    session_.ZoneLearn = 0;
    if (kind_ != Kind::Mix) return;
    // Switch back exactly the channels the learn box switched on; not an edit of the user's.
    for (int c = 0; c < rowCount(); ++c) {
        if (midiOutMark_[static_cast<std::size_t>(c)] != 0) continue;
        midiOutMark_[static_cast<std::size_t>(c)] = 1;
        senders_.SetMixParam(c, mix_field::MidiOut, 0, false);
    }
}

void ZoneWindow::Done()
{
    // The strips already follow every store; hiding ends learning through the deactivation.
    hide();
}

void ZoneWindow::Restore()
{
    // One history step covers all the rows, so a single undo reverts the whole Restore.
    EditHistory::Step step(session_.History, kind_ == Kind::Mix ? HistoryBuffer::Mix : HistoryBuffer::Program,
        QStringLiteral("Restore Keyboard Zones"));
    for (int r = 0; r < rowCount(); ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        // Setting the spin values sends through lowChanged and highChanged, and a value that has
        // not changed emits nothing. Because low is set first, with 60..72 current and 80..90
        // saved, low 80 first pushes high to 80, and then high goes to 90.
        if (kind_ == Kind::Program && !rowEditable(r)) continue;
        row.vbs->setValue(row.savedLow);
        row.vts->setValue(row.savedHigh);
    }
}

// ---- rows -------------------------------------------------------------------------------------

void ZoneWindow::selectByPanel(int r)
{
    // The red panels mark the row that receives learned keys.
    for (Row& row : rows_) {
        row.bp->setColours(Qt::black, QColor(192, 192, 192));
        row.tp->setColours(Qt::black, QColor(192, 192, 192));
    }
    Row& row = rows_[static_cast<std::size_t>(r)];
    row.bp->setColours(Qt::red, QColor(192, 192, 192));
    row.tp->setColours(Qt::red, QColor(192, 192, 192));
    selected_ = r;
}

void ZoneWindow::lowChanged(int r, int v)
{
    // Refills set the spin values under RefreshGuard, and this return keeps them from sending.
    if (session_.refreshing()) return;
    Row& row = rows_[static_cast<std::size_t>(r)];
    EditHistory::Step step(session_.History, kind_ == Kind::Mix ? HistoryBuffer::Mix : HistoryBuffer::Program);
    // For example, with high at 60 and low spun to 65, the low limit 65 is sent and the bar
    // collapses to NoteX(65). The high spin bar is then set to 65, so the nested highChanged sends
    // the high limit too.
    const bool pushed = v > high(r);
    sendLimit(r, false, v);
    row.imk->setEnds(zs::NoteX(v), pushed ? zs::NoteX(v) : row.imk->rightEnd());
    selected_ = r;
    row.bp->setText(noteText(v));
    // An inverted range would reach the module: the high limit goes along.
    if (pushed) row.vts->setValue(v);
}

void ZoneWindow::highChanged(int r, int v)
{
    if (session_.refreshing()) return;
    Row& row = rows_[static_cast<std::size_t>(r)];
    EditHistory::Step step(session_.History, kind_ == Kind::Mix ? HistoryBuffer::Mix : HistoryBuffer::Program);
    // This mirrors lowChanged: a high limit below the low one drags the low spin bar down with it.
    const bool pushed = v < low(r);
    sendLimit(r, true, v);
    row.imk->setEnds(pushed ? zs::NoteX(v) : row.imk->leftEnd(), zs::NoteX(v));
    selected_ = r;
    row.tp->setText(noteText(v));
    if (pushed) row.vbs->setValue(v);
}

void ZoneWindow::barPressed(int r, Qt::MouseButton, int)
{
    // A press alone only picks the row; the ends move when the pointer does.
    if (kind_ == Kind::Program)
        selectByPanel(r);
    else
        selected_ = r;
}

void ZoneWindow::barDragged(int r, Qt::MouseButtons buttons, int xTwips)
{
    Row& row = rows_[static_cast<std::size_t>(r)];
    if (buttons & Qt::LeftButton) {
        // For example, a left drag to x = 1440 with the right end at the top gives end 1500, and
        // LowNoteAt gives (1500 − 60 + 20) / 40 = 36. Only the bar and the panel change; nothing
        // is sent yet.
        const int end = zs::DragLeftEnd(xTwips, row.imk->rightEnd());
        row.imk->setEnds(end, row.imk->rightEnd());
        row.dragLow = zs::LowNoteAt(end);
        row.bp->setText(noteText(row.dragLow));
    } else if (buttons & Qt::RightButton) {
        // A right end past 5080 twips snaps to 5140, which is note 127.
        const int end = zs::DragRightEnd(xTwips, row.imk->leftEnd());
        row.imk->setEnds(row.imk->leftEnd(), end);
        row.dragHigh = zs::HighNoteAt(end);
        row.tp->setText(noteText(row.dragHigh));
    }
}

void ZoneWindow::barReleased(int r, Qt::MouseButton button)
{
    Row& row = rows_[static_cast<std::size_t>(r)];
    // What a drag shows is sent only now, by the spin control it lands on.
    if (button == Qt::LeftButton && row.dragLow >= 0) {
        // Setting the spin bar sends the note through lowChanged. The bar is then redrawn at the
        // stored note's exact position; when the note is unchanged no signal fires, and this
        // redraw alone undoes what the drag showed.
        const int v = std::exchange(row.dragLow, -1);
        row.vbs->setValue(v);
        row.imk->setEnds(zs::NoteX(low(r)), row.imk->rightEnd());
    } else if (button == Qt::RightButton && row.dragHigh >= 0) {
        const int v = std::exchange(row.dragHigh, -1);
        row.vts->setValue(v);
        row.imk->setEnds(row.imk->leftEnd(), zs::NoteX(high(r)));
    }
}

// ---- learning ---------------------------------------------------------------------------------

void ZoneWindow::learnToggled(bool on)
{
    if (kind_ == Kind::Program) {
        session_.ZoneLearn = on ? kLearnProgram : 0;
        return;
    }
    // Unticking only stops learning. The channels switched on here stay on until deactivate
    // switches them back off.
    session_.ZoneLearn = on ? kLearnMix : 0;
    if (!on) return;
    // The keyboard's keys reach the editor only from channels that send MIDI out.
    for (int c = 0; c < rowCount(); ++c) {
        if (session_.Mix.MixChannel[static_cast<std::size_t>(c)][mix_field::MidiOut] != 0) continue;
        // A mark of 0 records that the learn box turned this channel's MIDI out on, so that
        // deactivate restores exactly these channels.
        midiOutMark_[static_cast<std::size_t>(c)] = 0;
        senders_.SetMixParam(c, mix_field::MidiOut, 1, false);
    }
}

void ZoneWindow::set_Kval(int note, int velocity)
{
    // Zero velocity is ignored, so note-off messages sent as note-on messages do not count as
    // presses.
    if (velocity == 0) return;
    // Notes fill the two slots in turn, and a slot holding 0 counts as empty. Pressing 72 and then
    // 48 gives the range 48..72, whatever the order of the keys.
    learnSlot_[static_cast<std::size_t>(learnToggle_)] = note;
    learnToggle_ ^= 1;
    Label1->setText(QStringLiteral(" Note No. %1. Velocity - %2").arg(note).arg(velocity));
    if (learnSlot_[0] == 0 || learnSlot_[1] == 0) return;
    if (session_.Link) session_.Link->SetSysexDelivery(false);
    const int lo = std::min(learnSlot_[0], learnSlot_[1]);
    const int hi = std::max(learnSlot_[0], learnSlot_[1]);
    // The slots are cleared before the editability test, so a pair learned for a drum row is
    // thrown away.
    learnSlot_ = {};
    Row& row = rows_[static_cast<std::size_t>(selected_)];
    if (kind_ == Kind::Program && !rowEditable(selected_)) return;
    EditHistory::Step step(session_.History, kind_ == Kind::Mix ? HistoryBuffer::Mix : HistoryBuffer::Program,
        QStringLiteral("Learned Keyboard Zone"));
    // As with every other edit, the spin bars do the sending, with the pushing rule of lowChanged
    // and highChanged.
    row.vbs->setValue(lo);
    row.vts->setValue(hi);
}

void ZoneWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Done only hides, so both kinds hide on Escape.
        if (kind_ == Kind::Program)
            Done();
        else
            hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

} // namespace tonesmith
