/*
 * Paints a 60-key keyboard from twip geometry and turns mouse drags over it into note-ons.
 * PianoKeys only reports the key under the pointer (dragOver) and the end of a left-button drag
 * (dragEnded). PianoWindow decides whether that key plays, sends the note-on through the session's
 * link, records it in played_ and hands the pressed set back for drawing. A release, a hide or the
 * window's destruction silences every recorded note. The window also keeps the notes forwarded
 * from outside in external_, which PianoKeys reads through a pointer to colour those keys. The
 * octave fader sets the session's KeyBaseNote, which both classes use to turn a key index into a
 * note.
 */
#include "perform/piano_window.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "midi/midi_link.h"
#include "perform/key_player.h"
#include "perform/player_keys.h"
#include "protocol/channel_messages.h"
#include "session/option_names.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

namespace {

// Which of the twelve keys of an octave are black, and each key's white-key index in its octave.
constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
// For a black key the index is that of the white key below it, e.g. key 6 (the F sharp) has index
// 3, the same as the F at key 5.
constexpr int kWhiteIndex[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

// Each key state has a white and a black shade; paintEvent picks them in the order inactive,
// played, external, plain.
const QColor kWhite(250, 250, 246);
const QColor kBlackKey(25, 25, 25);
const QColor kPlayedWhite(120, 165, 230);
const QColor kPlayedBlack(40, 80, 170);
const QColor kExternalWhite(245, 170, 60);
const QColor kExternalBlack(190, 110, 20);
const QColor kInactiveWhite(185, 185, 185);
const QColor kInactiveBlack(105, 105, 105);

// Window layout, in twips from the corner below the menu bar.
constexpr int kMargin = 90;
// The keys start right of the two faders and their captions, which end at 930 twips.
constexpr int kKeysLeft = 1050;
// Captions and the note label sit under the keys, which are 1500 twips tall from kMargin and so
// end at 1590.
constexpr int kLabelTop = kMargin + 1650;

}  // namespace

PianoKeys::PianoKeys(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("Keys"));
    setFixedSize(sizeHint());
    // Without tracking, move events arrive only while a button is held, so plain hovering never
    // reports keys.
    setMouseTracking(false);
}

// 35 white keys of 240 twips give 8400 twips, plus 15; the height is 1500 plus 15.
QSize PianoKeys::sizeHint() const { return twips::size(kWhiteCount * kWhiteWidthTwips + 15, kWhiteHeightTwips + 15); }

// The double modulo keeps negative keys in 0..11, e.g. -1 gives 11, a black key.
bool PianoKeys::isBlack(int key) { return kBlack[((key % 12) + 12) % 12]; }

QRect PianoKeys::keyRectTwips(int key)
{
    // White keys before this one across whole octaves plus its place in the octave. Example: key
    // 13 (an octave's C sharp) gives 7 + 0 = 7, so its black rectangle starts at 8 * 240 - 75 =
    // 1845 twips and is 150 wide.
    const int white = (key / 12) * 7 + kWhiteIndex[key % 12];
    if (!isBlack(key)) return QRect(white * kWhiteWidthTwips, 0, kWhiteWidthTwips, kWhiteHeightTwips);
    // A black key sits on the line after the white key below it.
    const int x = (white + 1) * kWhiteWidthTwips - kBlackWidthTwips / 2;
    return QRect(x, 0, kBlackWidthTwips, kBlackHeightTwips);
}

// The same rectangle converted to pixels, the unit mouse positions arrive in.
QRect PianoKeys::keyRect(int key) const
{
    const QRect t = keyRectTwips(key);
    return twips::rect(t.x(), t.y(), t.width(), t.height());
}

int PianoKeys::keyAt(const QPoint& px) const
{
    // Black keys are tried first because they overlap the top of the white keys; otherwise a click
    // on a black key would find the white key drawn beneath it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool black = pass == 0;
        for (int k = 0; k < kKeyCount; ++k)
            if (isBlack(k) == black && keyRect(k).contains(px)) return k;
    }
    return -1;
}

// Key index plus the session's base note, e.g. key 4 at KeyBaseNote 36 is note 40.
int PianoKeys::noteOf(int key) const { return session_.KeyBaseNote + key; }

// Matches the note alone, so a note sounding on any channel marks the key; before setExternal is
// called no key is external.
bool PianoKeys::external(int key) const
{
    if (!external_) return false;
    const int note = noteOf(key);
    // Each pair in the set is (channel, note); only the note is compared.
    return std::any_of(external_->begin(), external_->end(), [note](const auto& cn) { return cn.second == note; });
}

void PianoKeys::setPressed(const std::set<int>& keys)
{
    // Replaces the whole set rather than adding to it, so the caller always passes every key that
    // should look pressed.
    pressed_ = keys;
    update();
}

void PianoKeys::paintEvent(QPaintEvent*)
{
    // White keys are drawn in the first pass and black keys in the second, so the black ones paint
    // over the whites they overlap.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Inactive wins over played, played over external, external over plain.
    auto fill = [&](int k) {
        const bool black = isBlack(k);
        if (!playable(k)) return black ? kInactiveBlack : kInactiveWhite;
        if (pressed(k)) return black ? kPlayedBlack : kPlayedWhite;
        if (external(k)) return black ? kExternalBlack : kExternalWhite;
        return black ? kBlackKey : kWhite;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < kKeyCount; ++k) {
            if (isBlack(k) != (pass == 1)) continue;
            // Shrinking by one pixel keeps each key's outline inside its own rectangle.
            const QRect r = keyRect(k).adjusted(0, 0, -1, -1);
            p.setPen(QColor(60, 60, 60));
            p.setBrush(fill(k));
            p.drawRect(r);
            // The C of each octave carries its name, as the status texts spell it.
            if (k % 12 == 0) {
                p.setPen(playable(k) ? QColor(90, 90, 90) : QColor(140, 140, 140));
                QFont f = font();
                // Two points smaller than the widget font, but never under 6 points.
                f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2));
                p.setFont(f);
                p.drawText(r.adjusted(0, 0, 0, -3), Qt::AlignHCenter | Qt::AlignBottom,
                           QString::fromStdString(NoteName(noteOf(k))).remove(QLatin1Char(' ')));
            }
        }
    }
}

void PianoKeys::mousePressEvent(QMouseEvent* e)
{
    // Only the left button starts a drag; the key under the pointer plays at once.
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    const int k = keyAt(e->position().toPoint());
    if (k >= 0) emit dragOver(k);
}

void PianoKeys::mouseMoveEvent(QMouseEvent* e)
{
    // Every move reports the key under the pointer again; PianoWindow drops repeats of the note it
    // played last.
    if (!dragging_) return;
    const int k = keyAt(e->position().toPoint());
    if (k >= 0) emit dragOver(k);
}

void PianoKeys::mouseReleaseEvent(QMouseEvent* e)
{
    // Only the left button's release ends the drag, and only if a press started one.
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    emit dragEnded();
}

PianoWindow::PianoWindow(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("piano"));
    setWindowTitle(QStringLiteral("V -Piano"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menu_ = new QMenuBar(this);
    // Checkable, so the menu entry shows whether the window is kept on top.
    onTop_ = menu_->addAction(QStringLiteral("Always On Top"));
    onTop_->setObjectName(QStringLiteral("mnuAlwaysOnTop"));
    onTop_->setCheckable(true);
    layout->setMenuBar(menu_);
    auto* body = new QWidget(this);
    layout->addWidget(body);

    octave_ = new widgets::Fader(body);
    octave_->setObjectName(QStringLiteral("OctaveSlider"));
    // Octaves 0..4 give base notes 0..48, so keys reach note 48 + 59 = 107 at most.
    octave_->setRange(0, 4);
    octave_->move(twips::point(kMargin + 60, kMargin));
    auto* octaveCaption = new widgets::PanelLabel(QStringLiteral("Oct"), body);
    octaveCaption->setGeometry(twips::rect(kMargin, kLabelTop, 420, 240));

    velocity_ = new widgets::Fader(body);
    velocity_->setObjectName(QStringLiteral("VelocitySlider"));
    velocity_->setRange(0, 127);
    velocity_->move(twips::point(kMargin + 480, kMargin));
    velocityLabel_ = new widgets::PanelLabel(QString(), body);
    velocityLabel_->setObjectName(QStringLiteral("VelocityLabel"));
    velocityLabel_->setGeometry(twips::rect(kMargin + 420, kLabelTop, 420, 240));
    // Tracking and the filter let eventFilter see the pointer entering and moving over the label,
    // which puts the velocity in the title.
    velocityLabel_->setMouseTracking(true);
    velocityLabel_->installEventFilter(this);

    joystick_ = new QPushButton(QStringLiteral("Joystick"), body);
    joystick_->setObjectName(QStringLiteral("JoystickButton"));
    joystick_->setGeometry(twips::rect(kMargin, kLabelTop + 300, 840, 330));
    joystick_->setFocusPolicy(Qt::NoFocus);
    // Enabled once someone registered the joystick window.
    joystick_->setEnabled(bool(session_.SubEditors.joystick));
    // The callback is looked up again at each click, so one registered after construction still
    // works.
    connect(joystick_, &QPushButton::clicked, this, [this] {
        if (session_.SubEditors.joystick) session_.SubEditors.joystick();
    });

    keys_ = new PianoKeys(session_, body);
    keys_->move(twips::point(kKeysLeft, kMargin));
    // The keys read the window's external_ set through this pointer; they keep no copy of their
    // own.
    keys_->setExternal(&external_);
    noteLabel_ = new widgets::PanelLabel(QString(), body);
    noteLabel_->setObjectName(QStringLiteral("NoteLabel"));
    noteLabel_->setBevel(widgets::PanelLabel::Bevel::Sunken);
    noteLabel_->setGeometry(twips::rect(kKeysLeft, kLabelTop, 1200, 285));

    const QSize keysSize = keys_->sizeHint();
    // Width is the keys' right edge plus a margin; height covers the caption row, the joystick
    // button below it (300 twips down, 330 tall) and two margins.
    body->setFixedSize(keys_->x() + keysSize.width() + twips::toPx(kMargin),
                       twips::toPx(kLabelTop + 300 + 330 + 2 * kMargin));
    // The window then takes the fixed size of its body and menu bar.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(octave_, &widgets::Fader::valueChanged, this, &PianoWindow::octaveChanged);
    connect(velocity_, &widgets::Fader::valueChanged, this, &PianoWindow::velocityChanged);
    // A drag plays key by key through play and ends through releaseDrag.
    connect(keys_, &PianoKeys::dragOver, this, &PianoWindow::play);
    connect(keys_, &PianoKeys::dragEnded, this, &PianoWindow::releaseDrag);
    connect(onTop_, &QAction::triggered, this, [this] { setAlwaysOnTop(!alwaysOnTop()); });
    // Notes forwarded from the external keyboard update external_ through externalNote.
    connect(&session_, &Session::noteForwarded, this, &PianoWindow::externalNote);
    // The player's signals are connected only if a player exists when the window is built.
    if (session_.Player) {
        connect(session_.Player, &KeyPlayer::baseNoteChanged, keys_, [this] { keys_->update(); });
        connect(session_.Player, &KeyPlayer::allNotesOff, this, [this] {
            // An all-notes-off from the player clears every external mark as well.
            external_.clear();
            keys_->update();
        });
    }
    InstallPlayerKeys(this, session_);

    // Load: on top of every window, octave 3.
    KeepOnTop(*this, true);
    // Keeps the menu check in step with KeepOnTop above.
    onTop_->setChecked(true);
    // Octave 3 puts KeyBaseNote at 36 through octaveChanged.
    octave_->setValue(3);
    velocity_->setValue(session_.KeyVelocity);
}

// No note of a drag in progress stays sounding once the window is gone.
PianoWindow::~PianoWindow() { releaseDrag(); }

void PianoWindow::open()
{
    // The joystick window may have been registered since construction, so the button is rechecked
    // on every open.
    joystick_->setEnabled(bool(session_.SubEditors.joystick));
    BringToFront(this);
}

void PianoWindow::octaveChanged(int value)
{
    // Ends any drag first: its notes stay recorded by note, but the pressed keys are drawn
    // relative to the base, so they would show at the wrong place after the change.
    releaseDrag();
    // E.g. octave 2 gives base note 24, so key 0 plays note 24.
    session_.KeyBaseNote = value * 12;
    keys_->update();
    showOctaveCaption();
}

void PianoWindow::showOctaveCaption()
{
    // The channel is shown counted from 1, e.g. PlayChannel 0 reads as Chn: 1.
    setWindowTitle(QStringLiteral("Keyboard - Octave: ") + QString::number(octave_->value()) + QStringLiteral(" Chn: ") +
                   QString::number(session_.PlayChannel + 1));
}

void PianoWindow::velocityChanged(int value)
{
    // Both session fields take the value; an activation reloads the fader from KeyVelocity, so a
    // change made elsewhere shows here too.
    session_.PianoVelocity = value;
    session_.KeyVelocity = value;
    velocityLabel_->setText(QString::number(value));
}

void PianoWindow::play(int key)
{
    // Keys above note 127 play nothing.
    if (!keys_->playable(key)) return;
    const int note = keys_->noteOf(key);
    // Moving within one key sends nothing more; coming back to an earlier key after another sends
    // a new note-on.
    if (note == lastNote_) return;
    lastNote_ = note;
    // Keeps any PlayChannel value inside the sixteen MIDI channels.
    const int channel = std::clamp(session_.PlayChannel, 0, 15);
    if (session_.Link) session_.Link->SendShort(NoteOnMessage(channel, note, session_.PianoVelocity));
    const std::pair<int, int> played{channel, note};
    // Each (channel, note) is recorded once, however often it was struck, so the release sends one
    // note-off for it.
    if (std::find(played_.begin(), played_.end(), played) == played_.end()) played_.push_back(played);
    noteLabel_->setText(QString::fromStdString(NoteName(note)));
    std::set<int> down;
    // The pressed keys are the played notes minus the current base note.
    for (const auto& [ch, n] : played_) down.insert(n - session_.KeyBaseNote);
    keys_->setPressed(down);
}

void PianoWindow::releaseDrag()
{
    // Every note of the drag, however long it was, on the channel it was played on, released
    // with a zero-velocity note-on.
    for (const auto& [channel, note] : played_)
        if (session_.Link) session_.Link->SendShort(NoteOnMessage(channel, note, 0));
    // Cleared after the note-offs, so each note is released once even if this runs again from hide
    // and destruction.
    played_.clear();
    // With no last note the next drag can start on any key, even the one just released.
    lastNote_ = -1;
    if (keys_) keys_->setPressed({});
}

void PianoWindow::externalNote(int status, int data1, int data2)
{
    // The high nibble of the status gives the message kind, the low nibble the channel.
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    // A note-on with velocity 0 counts as a note-off, e.g. status 0x93, data 60, 0 removes (3,
    // 60).
    if (kind == 0x90 && data2 > 0)
        external_.insert({channel, data1});
    else if (kind == 0x80 || kind == 0x90)
        external_.erase({channel, data1});
    else if (kind == 0xB0 && data1 == 123)
        std::erase_if(external_, [channel](const auto& cn) { return cn.first == channel; });
    // Controller 123 is All Notes Off and clears every mark on its channel.
    keys_->update();
}

void PianoWindow::setAlwaysOnTop(bool on)
{
    // Applies the window flag and keeps the menu check in step with it.
    KeepOnTop(*this, on);
    onTop_->setChecked(on);
}

bool PianoWindow::event(QEvent* e)
{
    // Other windows may change KeyVelocity or PlayChannel, so both are read again whenever the
    // window becomes active.
    if (e->type() == QEvent::WindowActivate) {
        velocity_->setValue(session_.KeyVelocity);
        showOctaveCaption();
    }
    return QWidget::event(e);
}

bool PianoWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == velocityLabel_ && (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove))
        setWindowTitle(QStringLiteral("Keyboard - Note velocity: ") + QString::number(velocity_->value()));
    return QWidget::eventFilter(watched, e);
}

void PianoWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window, which also releases any drag through hideEvent.
    if (e->key() == Qt::Key_Escape) hide();
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

// Releases are accepted as well, matching the presses.
void PianoWindow::keyReleaseEvent(QKeyEvent* e) { e->accept(); }

void PianoWindow::hideEvent(QHideEvent* e)
{
    // A hidden window cannot get the mouse release, so the drag's notes are silenced here.
    releaseDrag();
    QWidget::hideEvent(e);
}

}  // namespace tonesmith
