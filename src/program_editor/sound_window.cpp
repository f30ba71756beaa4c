/*
 * Builds and runs the editor window of one of the four sounds. It lays out tiles of controls for
 * each shown field, fills them from the session's SoundParams, and turns presses, drags, clicks,
 * keys and the repeat timer into SetSoundParam sends wrapped in program history steps. fields_ is
 * indexed by field number and holds the widgets built for that field; showField, dragTo and
 * stepOnce all go through it. Fills run under a RefreshGuard and every edit path checks
 * refreshing(), so filling a control never sends. Activation makes this window's sound current and
 * refills; deactivation closes open history steps; a type field of 1 hides the window instead.
 */
#include "program_editor/sound_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>

#include "codec/program_layout.h"
#include "codec/wave_names.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "program_editor/sound_menus.h"
#include "program_editor/sound_widgets.h"
#include "session/display_name.h"
#include "session/session.h"
#include "widgets/arrow_button.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/press_latch.h"
#include "widgets/twips.h"

namespace tonesmith {

using namespace sound_controls;
using widgets::ArrowButton;
using widgets::PanelLabel;

namespace {

const QColor kCaptionText(200, 204, 214);
const QColor kTitleText(255, 214, 64);
const QColor kValueText(120, 255, 140);
const QColor kValueBack(10, 14, 12);
const QColor kChoiceText(255, 255, 255);
const QColor kChoiceBack(24, 60, 120);

// Casts a field or slot number to an index for the std::array members.
std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// The enum value is the slot of that list's menu in choiceMenus_.
int ChoiceSlot(Choice c)
{
    return static_cast<int>(c);
}

// The arrows step their field the way they point.
ArrowButton* NewArrow(Direction d, QWidget* parent)
{
    ArrowButton::Direction way = ArrowButton::Direction::Left;
    switch (d) {
    case Direction::Left: way = ArrowButton::Direction::Left; break;
    case Direction::Right: way = ArrowButton::Direction::Right; break;
    case Direction::Up: way = ArrowButton::Direction::Up; break;
    case Direction::Down: way = ArrowButton::Direction::Down; break;
    }
    return new ArrowButton(ArrowButton::Style::Sound, way, parent);
}

// Down leaves the switch, so every path returns a direction.
Direction StepDirection(const ArrowButton& arrow)
{
    switch (arrow.direction()) {
    case ArrowButton::Direction::Left: return Direction::Left;
    case ArrowButton::Direction::Right: return Direction::Right;
    case ArrowButton::Direction::Up: return Direction::Up;
    case ArrowButton::Direction::Down: break;
    }
    return Direction::Down;
}

} // namespace

QString SoundWindow::FormName(int sound)
{
    // Sound 0 gives "Sound0"-style names with a letter: 0 is "SoundA", 2 is "SoundC".
    return QStringLiteral("Sound%1").arg(QChar('A' + sound));
}

SoundWindow::SoundWindow(Session& session, Senders& senders, SoundMenus* menus, int sound, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), senders_(senders), menus_(menus), sound_(sound)
{
    setObjectName(FormName(sound));
    // Deleted on close, but closeEvent ignores the first close while keepAlive_ is set, so that
    // close only hides.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(30, 32, 40));
    setPalette(pal);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
    // One latch shared by every arrow and track of this window.
    latch_ = new widgets::PressLatch(this);
    CntTmr = new QTimer(this);
    CntTmr->setObjectName(QStringLiteral("CntTmr"));
    // A press steps nothing by itself: the timer steps every kRepeatMs, and a release inside the
    // arrow adds one step, so a quick click gives exactly one step.
    CntTmr->setInterval(kRepeatMs);
    connect(CntTmr, &QTimer::timeout, this, &SoundWindow::CntTmr_Timer);
    // Built before resizing so the tiles exist at their twip geometry.
    build();
    resize(twips::size(kWidthTwips, kHeightTwips));
    setMaximumSize(twips::size(kMaxWidthTwips, kMaxHeightTwips));

    // Only the active window clears its status text.
    connect(&session_, &Session::soundStatusCleared, this, [this] {
        if (active_) Stats->setText({});
    });
    connect(&session_, &Session::programDecoded, this, &SoundWindow::followProgram);
    connect(&session_, &Session::batchFinished, this, &SoundWindow::followProgram);
    // Single stored fields are answered field by field, not with a whole refill.
    connect(&session_, &Session::programParamStored, this, &SoundWindow::followStored);
    connect(&session_, &Session::programNameStored, this, [this] {
        if (isVisible()) updateTitle();
    });
    if (session_.History)
        connect(session_.History, &EditHistory::changed, this, [this](HistoryBuffer b) {
            // Only changes to the program buffer affect the undo and redo buttons.
            if (b == HistoryBuffer::Program) updateEnabled();
        });
    if (session_.Compare) connect(session_.Compare, &CompareMode::changed, this, &SoundWindow::updateEnabled);
    InstallPlayerKeys(this, session_);
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);
}

SoundWindow::~SoundWindow()
{
    // Closes every history step this window opened so the history is not left inside an open step.
    while (openSteps_ > 0)
        endStep();
}

// ---- building -------------------------------------------------------------------------------

SectionTile* SoundWindow::addTile(int section, const char* name, int x, int y, int w, int h)
{
    // Tiles sit on content_, so disabling content_ while comparing disables all of them; the
    // status tile is parented to the window instead.
    auto* tile = new SectionTile(section, content_);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setGeometry(twips::rect(x, y, w, h));
    connect(tile, &SectionTile::rightClicked, this, &SoundWindow::sectionMenu);
    return tile;
}

PanelLabel* SoundWindow::addTitle(
    QWidget* tile, const char* name, const QString& text, int section, int x, int y, int w)
{
    auto* l = new PanelLabel(text, tile);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(twips::rect(x, y, w, 210));
    l->setColours(kTitleText, QColor());
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(11);
    l->setFont(f);
    // A negative section gives a title that opens no menu.
    if (section >= 0)
        connect(l, &PanelLabel::rightClicked, this, [this, section](const QPoint& p) { sectionMenu(section, p); });
    return l;
}

PanelLabel* SoundWindow::addCaption(QWidget* tile, const QString& text, int x, int y, int w, int h)
{
    auto* l = new PanelLabel(text, tile);
    l->setGeometry(twips::rect(x, y, w, h));
    l->setColours(kCaptionText, QColor());
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Captions let clicks fall through to the tile underneath, so a right click there still opens
    // the section menu.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = l->font();
    f.setPixelSize(9);
    l->setFont(f);
    return l;
}

void SoundWindow::wireArrow(ArrowButton* arrow, int field)
{
    arrow->setPressLatch(latch_);
    connect(arrow, &ArrowButton::pressed, this, [this, arrow, field] {
        // A press during a refresh opens no step and starts no repeat.
        if (session_.refreshing()) return;
        // repeatTarget_ tells the timer, stepOnce and the arrow keys which field to step.
        repeatTarget_ = field;
        beginStep();
        startRepeat(StepDirection(*arrow));
    });
    // The release stops the repeat, adds one step when released inside, and closes the step the
    // press opened.
    connect(arrow, &ArrowButton::released, this, [this](bool inside) {
        CntTmr->stop();
        if (inside) stepOnce();
        endStep();
    });
}

// A track or a scrub label: the press opens one history step for its field, the release closes it.
template <typename Control>
void SoundWindow::wireDrag(Control* control, int field)
{
    // A press, any number of drag values and the release make up one history step.
    connect(control, &Control::pressed, this, [this, field] {
        repeatTarget_ = field;
        beginStep();
    });
    connect(control, &Control::released, this, &SoundWindow::endStep);
    connect(control, &Control::dragged, this, [this, field](int v) { dragTo(field, v); });
}

void SoundWindow::dragTo(int field, int value)
{
    // The widgets are updated from the drag value directly, and the envelope graph is redrawn when
    // the field belongs to an envelope.
    FieldControls& c = fields_[at(field)];
    if (c.track) c.track->setValue(value);
    send(field, value);
    c.value->setText(QString::number(value));
    if (c.control->envelope >= 0) showEnvelope(c.control->envelope);
}

void SoundWindow::addVertical(QWidget* tile, int field, int x, int y, const QString& caption, bool stacked)
{
    FieldControls& fc = fields_[at(field)];
    fc.control = ControlFor(field);
    // Stacked columns (the envelope Sus and Lev) are narrower than the free-standing ones.
    const int w = stacked ? 280 : 390;
    addCaption(tile, caption, x, y, w)->setAlignment(Qt::AlignCenter);
    fc.value = new PanelLabel({}, tile);
    fc.value->setObjectName(QStringLiteral("SndP_%1").arg(field));
    fc.value->setGeometry(twips::rect(x, y + 200, w, 220));
    fc.value->setBevel(PanelLabel::Bevel::Sunken);
    fc.value->setColours(kValueText, kValueBack);
    connect(fc.value, &PanelLabel::clicked, this, [this, field] { cycleValue(field); });

    fc.track = new SoundTrack(fc.control->kind, fc.control->minimum, fc.control->maximum, tile);
    fc.track->setObjectName(QString::fromStdString(ControlName(*fc.control)));
    fc.track->thumb()->setObjectName(QStringLiteral("SndT_%1").arg(field));
    fc.track->setPressLatch(latch_);
    fc.upper = NewArrow(Direction::Up, tile);
    fc.lower = NewArrow(Direction::Down, tile);
    fc.upper->setObjectName(QStringLiteral("SndU_%1").arg(field));
    fc.lower->setObjectName(QStringLiteral("SndD_%1").arg(field));
    // The track is centred in the column: for a 390-twip column it starts half of (390 -
    // kBreadthTwips) in.
    const int trackX = x + (w - SoundTrack::kBreadthTwips) / 2;
    // Stacked puts the up arrow above the track and the down arrow below it; otherwise both arrows
    // sit side by side under the track.
    if (stacked) {
        fc.upper->move(twips::point(x + (w - ArrowButton::kSoundSizeTwips) / 2, y + 430));
        fc.track->move(twips::point(trackX, y + 640));
        fc.lower->move(twips::point(x + (w - ArrowButton::kSoundSizeTwips) / 2, y + 640 + kTrackLengthTwips + 10));
    } else {
        fc.track->move(twips::point(trackX, y + 430));
        fc.upper->move(twips::point(x, y + 430 + kTrackLengthTwips + 15));
        fc.lower->move(twips::point(x + 195, y + 430 + kTrackLengthTwips + 15));
    }
    wireArrow(fc.upper, field);
    wireArrow(fc.lower, field);
    wireDrag(fc.track, field);
}

void SoundWindow::addHorizontal(QWidget* tile, int field, int x, int y, const QString& caption)
{
    FieldControls& fc = fields_[at(field)];
    fc.control = ControlFor(field);
    addCaption(tile, caption, x, y, 240, 240);
    // lower holds the left arrow and upper the right one, in their left-to-right order on screen.
    fc.lower = NewArrow(Direction::Left, tile);
    fc.lower->setObjectName(QStringLiteral("SndL_%1").arg(field));
    fc.lower->move(twips::point(x + 240, y + 22));
    fc.track = new SoundTrack(fc.control->kind, fc.control->minimum, fc.control->maximum, tile);
    fc.track->setObjectName(QString::fromStdString(ControlName(*fc.control)));
    fc.track->thumb()->setObjectName(QStringLiteral("SndT_%1").arg(field));
    fc.track->setPressLatch(latch_);
    fc.track->move(twips::point(x + 435, y));
    fc.upper = NewArrow(Direction::Right, tile);
    fc.upper->setObjectName(QStringLiteral("SndR_%1").arg(field));
    fc.upper->move(twips::point(x + 435 + kTrackLengthTwips, y + 22));
    fc.value = new PanelLabel({}, tile);
    fc.value->setObjectName(QStringLiteral("SndP_%1").arg(field));
    // The value label follows the right arrow, 210 twips after the track's end.
    fc.value->setGeometry(twips::rect(x + 435 + kTrackLengthTwips + 210, y, 300, 240));
    fc.value->setBevel(PanelLabel::Bevel::Sunken);
    fc.value->setColours(kValueText, kValueBack);
    connect(fc.value, &PanelLabel::clicked, this, [this, field] { cycleValue(field); });
    wireArrow(fc.lower, field);
    wireArrow(fc.upper, field);
    wireDrag(fc.track, field);
}

void SoundWindow::addScrub(QWidget* tile, int field, int x, int y, int labelWidth)
{
    FieldControls& fc = fields_[at(field)];
    fc.control = ControlFor(field);
    fc.lower = NewArrow(Direction::Left, tile);
    fc.lower->setObjectName(QStringLiteral("SndL_%1").arg(field));
    fc.lower->move(twips::point(x, y + 15));
    fc.scrub = new ScrubLabel(fc.control->minimum, fc.control->maximum, tile);
    fc.scrub->setObjectName(QStringLiteral("SndS_%1").arg(field));
    fc.scrub->setGeometry(twips::rect(x + 195, y, labelWidth, 225));
    fc.scrub->setBevel(PanelLabel::Bevel::Sunken);
    fc.scrub->setColours(kValueText, kValueBack);
    // The scrub label is also the value label, so showField and dragTo write its text through
    // either pointer.
    fc.value = fc.scrub;
    fc.upper = NewArrow(Direction::Right, tile);
    fc.upper->setObjectName(QStringLiteral("SndR_%1").arg(field));
    fc.upper->move(twips::point(x + 195 + labelWidth, y + 15));
    wireArrow(fc.lower, field);
    wireArrow(fc.upper, field);
    wireDrag(fc.scrub, field);
}

void SoundWindow::addChoice(QWidget* tile, int field, int x, int y, int w)
{
    FieldControls& fc = fields_[at(field)];
    fc.control = ControlFor(field);
    fc.value = new PanelLabel({}, tile);
    fc.value->setObjectName(QString::fromStdString(ControlName(*fc.control)));
    fc.value->setGeometry(twips::rect(x, y, w, 225));
    fc.value->setBevel(PanelLabel::Bevel::Raised);
    fc.value->setPressable(true);
    fc.value->setColours(kChoiceText, kChoiceBack);
    fc.value->setCursor(Qt::PointingHandCursor);
    connect(fc.value, &PanelLabel::clicked, this, [this, field] { openChoice(field); });
    // One menu per choice list, built on first use and shared by every field using that list;
    // openChoice records which field opened it.
    QMenu*& menu = choiceMenus_[at(ChoiceSlot(fc.control->choice))];
    if (!menu) {
        menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(MenuName(fc.control->choice)));
        int i = 0;
        for (const std::string& caption : MenuCaptions(fc.control->choice)) {
            QAction* a = menu->addAction(QString::fromStdString(caption));
            // The item's position in the list is the value sent.
            connect(a, &QAction::triggered, this, [this, i] { chooseItem(i); });
            ++i;
        }
    }
}

void SoundWindow::addTwoState(QWidget* tile, int field, const QString& caption, int x, int y, int w)
{
    FieldControls& fc = fields_[at(field)];
    fc.control = ControlFor(field);
    fc.picture = new widgets::Light(caption, tile);
    fc.picture->setObjectName(QString::fromStdString(ControlName(*fc.control)));
    fc.picture->setFixedSize(twips::size(w, 225));
    fc.picture->move(twips::point(x, y));
    // Clearing repeatTarget_ makes a running repeat timer stop on its next tick and leaves the
    // arrow keys with no field.
    connect(fc.picture, &widgets::Light::pressed, this, [this] { repeatTarget_ = 0; });
    connect(fc.picture, &widgets::Light::clicked, this, [this, field] { flipPicture(field); });
}

void SoundWindow::build()
{
    content_ = new QWidget(this);
    // The control area is 5265 twips high; the status strip starts there.
    content_->setGeometry(twips::rect(0, 0, kWidthTwips, 5265));

    // PITCH.
    QWidget* t = addTile(0, "tilePitch", 0, 0, 1605, 2520);
    addTitle(t, "titlePitch", QStringLiteral("PITCH "), 0, 60, 20, 1485);
    addVertical(t, 8, 20, 240, QStringLiteral("SmT"), false);
    addVertical(t, 9, 420, 240, QStringLiteral("DeT"), false);
    addCaption(t, QStringLiteral("Detune"), 830, 260, 760);
    addChoice(t, 10, 830, 460, 760);
    const struct {
        int field;
        const char* caption;
    } pitchRows[] = {{11, "Wheel"}, {12, "AfterT"}, {13, "LFO"}, {14, "Env"}};
    // Rows sit 440 twips apart: captions at 700, 1140, 1580 and 2020.
    int y = 700;
    for (const auto& r : pitchRows) {
        addCaption(t, QString::fromLatin1(r.caption), 830, y, 760);
        addScrub(t, r.field, 830, y + 200, 370);
        y += 440;
    }
    fields_[8].track->setToolTip(QStringLiteral("Sets Oscillator Pitch in semitones (tranpose 2 octaves down and up)"));
    fields_[11].scrub->setToolTip(QStringLiteral("Pitch Wheel Range - Maximum Amount of Pitch Bend (12 - one octave)"));

    // FILTER.
    t = addTile(1, "tileFilter", 1590, 0, 1605, 2520);
    addTitle(t, "titleFilter", QStringLiteral("FILTER"), 1, 60, 20, 1485);
    addVertical(t, 18, 20, 240, QStringLiteral("Frq"), false);
    addVertical(t, 20, 420, 240, QStringLiteral("Vel"), false);
    addCaption(t, QStringLiteral("Key Track"), 830, 260, 760);
    addTwoState(t, 19, QStringLiteral("KEY TRK"), 830, 460, 760);
    fields_[19].picture->setToolTip(
        QStringLiteral("OFF-Filter Cutoff constant across the Kbd. ON-Filter Maintains Harmonic Structure."));
    const struct {
        int field;
        const char* caption;
    } filterRows[] = {{21, "Mod Wh"}, {22, "AfterT"}, {23, "LFO"}, {24, "Env"}};
    y = 700;
    for (const auto& r : filterRows) {
        addCaption(t, QString::fromLatin1(r.caption), 830, y, 760);
        addScrub(t, r.field, 830, y + 200, 370);
        y += 440;
    }

    // LFOs: the background tile opens nothing; each column title opens its section.
    t = addTile(-1, "tileLfo", 3180, 0, 4965, 2520);
    addTitle(t, "titleLfo", QStringLiteral("LFO"), -1, 60, 20, 800);
    const char* rowNames[] = {"Wave Shape", "Speed", "Delay", "Trigger", "Mod Wh Dp", "AfterT Mod"};
    for (int r = 0; r < 6; ++r)
        addCaption(t, QString::fromLatin1(rowNames[r]), 20, 300 + 300 * r, 940, 225);
    const char* lfoTitles[] = {"PITCH", "FILTER", "AMP"};
    const char* lfoTitleNames[] = {"titleLfoPitch", "titleLfoFilter", "titleLfoAmp"};
    for (int l = 0; l < 3; ++l) {
        // Each LFO column uses seven fields from b: 55, 62 and 69; columns start at 960, 2295 and
        // 3630, and their titles open sections 6, 7 and 8.
        const int cx = 960 + 1335 * l, b = 55 + 7 * l;
        addTitle(t, lfoTitleNames[l], QString::fromLatin1(lfoTitles[l]), 6 + l, cx, 20, 870);
        addChoice(t, b, cx, 300, 870);
        addScrub(t, b + 1, cx, 600, 480);
        addScrub(t, b + 2, cx, 900, 480);
        addChoice(t, b + 3, cx, 1200, 870);
        addScrub(t, b + 5, cx, 1500, 480);
        addScrub(t, b + 6, cx, 1800, 480);
        addVertical(t, b + 4, cx + 895, 240, QStringLiteral("Lev"), false);
    }

    // AMP RANGE and the generator preview.
    t = addTile(2, "tileRange", 8130, 0, 1360, 2520);
    addTitle(t, "titleRange", QStringLiteral("RANGE"), 2, 60, 20, 1240);
    addChoice(t, 25, 60, 280, 1240);
    fields_[25].value->setToolTip(
        QStringLiteral("Select the Curve the Sound will Respond to the Dynamics of Kbd Key played"));
    ampcur = new CurvePicture(t);
    ampcur->setObjectName(QStringLiteral("ampcur"));
    ampcur->move(twips::point(380, 540));
    addCaption(t, QStringLiteral("AftT"), 60, 900, 330, 225);
    addScrub(t, 26, 390, 900, 480);
    fields_[26].scrub->setToolTip(QStringLiteral("ftertouch Depth - Use to control softness of the sound"));
    addCaption(t, QStringLiteral("LFO"), 60, 1170, 330, 225);
    addScrub(t, 27, 390, 1170, 480);
    addTitle(t, "titleGenerator", QStringLiteral("GENERATOR"), 22, 60, 1440, 1240);
    addChoice(t, 108, 60, 1670, 1240);
    generator_ = new GeneratorPreview(t);
    generator_->setObjectName(QStringLiteral("points"));
    generator_->move(twips::point(50, 1910));
    connect(generator_, &GeneratorPreview::rightClicked, this, [this](const QPoint& p) { sectionMenu(11, p); });
    // CurrentSound is set first so the generator editor opens on this window's sound.
    connect(generator_, &GeneratorPreview::clicked, this, [this] {
        session_.CurrentSound = sound_;
        if (session_.SubEditors.generator) session_.SubEditors.generator();
    });

    // Envelopes.
    const char* envNames[] = {"tilePitchEnv", "tileFilterEnv", "tileAmpEnv"};
    const char* envTitles[] = {"PITCH ENVELOPE", "FILTER ENVELOPE", "AMP  ENVELOPE"};
    const char* envTitleNames[] = {"titlePitchEnv", "titleFilterEnv", "titleAmpEnv"};
    const char* graphNames[] = {"envp", "envf", "enva"};
    for (int e = 0; e < 3; ++e) {
        // Rows use the envelope's field offsets from b in screen order delay, attack, decay,
        // sustain decay, release, each 285 twips below the last.
        const int b = EnvelopeBase(e);
        t = addTile(3 + e, envNames[e], 3180 * e, 2520, 3180, 2745);
        addTitle(t, envTitleNames[e], QString::fromLatin1(envTitles[e]), 3 + e, 60, 20, 2400);
        auto* g = new EnvelopeGraph(t);
        g->setObjectName(QString::fromLatin1(graphNames[e]));
        g->move(twips::point(30, 250));
        graphs_[at(e)] = g;
        connect(g, &EnvelopeGraph::clicked, this, [this, e] {
            if (session_.SubEditors.envelope) session_.SubEditors.envelope(e);
        });
        // Only the amp graph opens a section menu on a right click; the other graphs' titles do.
        if (e == 2) connect(g, &EnvelopeGraph::rightClicked, this, [this](const QPoint& p) { sectionMenu(5, p); });
        const struct {
            int offset;
            const char* caption;
        } rows[] = {{4, "DL"}, {0, "AT"}, {1, "DT"}, {5, "SD"}, {3, "RT"}};
        int ry = 990;
        for (const auto& r : rows) {
            addHorizontal(t, b + r.offset, 30, ry, QString::fromLatin1(r.caption));
            ry += 285;
        }
        addVertical(t, b + 2, 2620, 250, QStringLiteral("Sus"), true);
        addVertical(t, b + 9, 2900, 250, QStringLiteral("Lev"), true);
        addChoice(t, b + 6, 30, 2440, 760);
        addTwoState(t, b + 7, QStringLiteral("T.TRK"), 820, 2440, 440);
        addTwoState(t, b + 8, QStringLiteral("PEDAL"), 1280, 2440, 440);
        static const char* const trackTips[] = {"Time Tracking - Keyboard Affect on The Cycle Speed  of the Envelope.",
            "Time Tracking - Keyboard Affect on The Cycle Speed  of the Filter Envelope.",
            "Time Tracking - Keyboard Affect on The Cycle Speed  of the AMP Envelope."};
        fields_[at(b + 7)].picture->setToolTip(QString::fromLatin1(trackTips[e]));
        fields_[at(b + 8)].picture->setToolTip(QStringLiteral("Sustain Pedal Affect on Envelope."));
        // The velocity scrub at b + 10 exists only for the pitch and filter envelopes.
        if (e < 2) {
            addCaption(t, QStringLiteral("Vel"), 1725, 2452, 255);
            addScrub(t, b + 10, 1980, 2440, 260);
        }
    }

    // Dims the locked controls while compare is on.
    veil_ = new QWidget(this);
    // Covers only content_, leaving the status strip undimmed; it lets every click through, so it
    // only dims while content_ is disabled.
    veil_->setObjectName(QStringLiteral("soundVeil"));
    veil_->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil_->setAutoFillBackground(true);
    QPalette veilPalette = veil_->palette();
    veilPalette.setColor(QPalette::Window, QColor(20, 20, 28, 130));
    veil_->setPalette(veilPalette);
    veil_->setGeometry(content_->geometry());
    veil_->hide();

    // Section -1: right clicks on the status strip open no menu.
    auto* status = new SectionTile(-1, this);
    status->setObjectName(QStringLiteral("tileStatus"));
    status->setGeometry(twips::rect(0, 5265, kWidthTwips, kHeightTwips - 5265));
    buildStatusPanel(status);
}

void SoundWindow::buildStatusPanel(QWidget* tile)
{
    addCaption(tile, QStringLiteral("Sound Enable:"), 40, 90, 1100, 225);
    for (int k = 0; k < 4; ++k) {
        auto* l = new widgets::Light(widgets::Light::Colour::Green, tile);
        l->setObjectName(QStringLiteral("sndenb_%1").arg(k));
        // Four lights 270 twips apart from x 1160, one per sound, so every window shows and
        // toggles all four enables.
        l->setGeometry(twips::rect(1160 + 270 * k, 97, widgets::Light::kSizeTwips, widgets::Light::kSizeTwips));
        l->setToolTip(QStringLiteral("Sound %1 Enable ON/OFF").arg(k + 1));
        connect(l, &widgets::Light::clicked, this, [this, k] { toggleEnable(k); });
        sndenb[at(k)] = l;
    }
    auto button = [&](const char* name, const QString& text, int x, int w) {
        auto* b = new PanelLabel(text, tile);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twips::rect(x, 60, w, 285));
        b->setBevel(PanelLabel::Bevel::Raised);
        b->setPressable(true);
        b->setColours(kCaptionText, QColor(54, 58, 70));
        return b;
    };
    SSPanel2 = button("SSPanel2", QStringLiteral("Modulation"), 2300, 1100);
    SSPanel2->setToolTip(QStringLiteral("Modulation Matrix"));
    connect(SSPanel2, &PanelLabel::clicked, this, [this] {
        if (session_.SubEditors.modulation) session_.SubEditors.modulation();
    });
    undoButton_ = button("SndUndo", QStringLiteral("Undo"), 3480, 700);
    redoButton_ = button("SndRedo", QStringLiteral("Redo"), 4230, 700);
    compareButton_ = button("SndCompare", QStringLiteral("Compare"), 4980, 900);
    connect(undoButton_, &PanelLabel::clicked, this, [this] {
        if (session_.History) session_.History->undo(HistoryBuffer::Program);
    });
    connect(redoButton_, &PanelLabel::clicked, this, [this] {
        if (session_.History) session_.History->redo(HistoryBuffer::Program);
    });
    connect(compareButton_, &PanelLabel::clicked, this, [this] {
        if (session_.Compare) session_.Compare->toggle();
    });
    Stats = new PanelLabel({}, tile);
    Stats->setObjectName(QStringLiteral("Stats"));
    Stats->setGeometry(twips::rect(5960, 60, 2560, 285));
    Stats->setBevel(PanelLabel::Bevel::Sunken);
    Stats->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Stats->setColours(kValueText, kValueBack);
    SSCommand9 = button("SSCommand9", QStringLiteral("Close"), 8600, 950);
    // Goes through closeEvent, so while keepAlive_ is set this only hides the window.
    connect(SSCommand9, &PanelLabel::clicked, this, &QWidget::close);
}

// ---- filling --------------------------------------------------------------------------------

int SoundWindow::param(int field) const
{
    // Reads this window's own sound.
    return param(sound_, field);
}

int SoundWindow::param(int sound, int field) const
{
    // No bounds check here; showField checks the field range before calling.
    return session_.Program.SoundParams[at(sound)][at(field)];
}

void SoundWindow::activate()
{
    session_.CurrentSound = sound_;
    // A type field of 1 hides the window without marking it active.
    if (param(kTypeField) == 1) {
        hide();
        return;
    }
    // keepAlive_ makes the next close hide the window instead of destroying it.
    keepAlive_ = true;
    active_ = true;
    emit becameActive(this);
    updateTitle();
    fillControls();
}

void SoundWindow::deactivate()
{
    // A key or button released elsewhere never comes back here: its step ends now.
    while (openSteps_ > 0)
        endStep();
    keepAlive_ = false;
    active_ = false;
    // With no target, any later timer tick stops the timer and arrow keys step nothing.
    repeatTarget_ = 0;
    CntTmr->stop();
    Stats->setText({});
    updateEnabled(); // "COMPARE" stays while compare is on
}

void SoundWindow::Snd_Refresh()
{
    activate();
}

void SoundWindow::followProgram()
{
    // A hidden window skips the refill; showEvent refills through activate when it is shown again.
    if (!isVisible()) return;
    if (param(kTypeField) == 1) {
        hide();
        return;
    }
    updateTitle();
    fillControls();
}

void SoundWindow::followStored(int sound, int field)
{
    if (!isVisible() || sound < 0 || sound >= kSoundCount) return;
    // The enable field drives all four lights, so it is answered for any sound before the sound_
    // check.
    if (field == kEnableField) {
        RefreshGuard guard(session_);
        showEnables();
        return;
    }
    if (sound != sound_) return;
    if (field == kTypeField && param(kTypeField) == 1) {
        hide();
        return;
    }
    RefreshGuard guard(session_);
    // Fields 1 and 2 feed the group and wave names in the title.
    if (field == 1 || field == 2) updateTitle();
    showField(field);
}

void SoundWindow::fillControls()
{
    RefreshGuard guard(session_);
    // Every table field, then the three graphs, the generator points 109..119 and the enable
    // lights, all without sending.
    for (const Control& c : Controls())
        showField(c.field);
    for (int e = 0; e < 3; ++e)
        showEnvelope(e);
    for (int i = 0; i < kGeneratorPoints; ++i)
        showField(kGeneratorFirstPoint + i);
    showEnables();
    updateEnabled();
}

void SoundWindow::showField(int field)
{
    if (field < 0 || field >= kSoundFieldCount) return;
    const int v = param(field);
    // Generator points go to the preview bars: field 112 sets bar 3.
    if (field >= kGeneratorFirstPoint && field < kGeneratorFirstPoint + kGeneratorPoints) {
        generator_->setPoint(field - kGeneratorFirstPoint, v);
        return;
    }
    FieldControls& fc = fields_[at(field)];
    // Fields the window does not show have no control and are skipped.
    if (!fc.control) return;
    switch (fc.control->kind) {
    case Kind::VerticalSlider:
    case Kind::EnvelopeLevel:
    case Kind::EnvelopeTime:
        fc.track->setValue(v);
        fc.value->setText(QString::number(v));
        break;
    case Kind::Scrub:
        fc.scrub->setText(QString::number(v));
        break;
    case Kind::Choice:
        fc.value->setText(QString::fromStdString(ChoiceText(fc.control->choice, v)));
        // Field 25 also picks the curve drawn in the picture.
        if (field == 25) ampcur->setCurve(v);
        break;
    case Kind::TwoState:
        fc.picture->setState(v);
        break;
    }
    // Any field of an envelope redraws that envelope's graph from the stored values.
    if (fc.control->envelope >= 0) showEnvelope(fc.control->envelope);
}

void SoundWindow::showEnvelope(int envelope)
{
    const int b = EnvelopeBase(envelope);
    // The six fields are read in the order EnvelopePoints takes them: attack, decay, sustain,
    // release, delay, sustain decay.
    graphs_[at(envelope)]->setPoints(
        EnvelopePoints(param(b), param(b + 1), param(b + 2), param(b + 3), param(b + 4), param(b + 5)));
}

void SoundWindow::showEnables()
{
    for (int k = 0; k < 4; ++k)
        sndenb[at(k)]->setOn(param(k, kEnableField) != 0);
}

void SoundWindow::updateTitle()
{
    const int group = param(1), wave = param(2);
    const QString groupCaption = QString::fromStdString(KeyboardGroupName(group)) + QLatin1Char(' ');
    const QString waveCaption = QString::fromStdString(KeyboardVoiceName(group, wave)) + QLatin1Char(' ');
    const int channel = session_.CurrentChannel;
    // A registered name callback for the channel takes precedence over the name stored in the
    // program.
    const QString name
        = programName_ ? programName_(channel) : DisplayName(NameText(session_.Program.ProgramName)).trimmed();
    // Example: sound_ 0 on channel 2 gives "Sound 1 - <group> / <wave> (3 <name>)"; each name
    // carries a trailing space.
    setWindowTitle(QStringLiteral("Sound %1 - %2 / %3 (%4 %5)")
                       .arg(sound_ + 1)
                       .arg(groupCaption, waveCaption)
                       .arg(channel + 1)
                       .arg(name));
}

void SoundWindow::updateEnabled()
{
    const bool comparing = session_.Compare && session_.Compare->isOn();
    EditHistory* history = session_.History;
    // The lights sit outside content_, so they are disabled separately below.
    content_->setEnabled(!comparing);
    veil_->setVisible(comparing);
    // Raised so the veil stays above any tile.
    veil_->raise();
    for (widgets::Light* l : sndenb)
        l->setEnabled(!comparing);
    undoButton_->setEnabled(!comparing && history && history->canUndo(HistoryBuffer::Program));
    redoButton_->setEnabled(!comparing && history && history->canRedo(HistoryBuffer::Program));
    undoButton_->setToolTip(
        history ? QString(history->undoText(HistoryBuffer::Program)).remove(QLatin1Char('&')) : QString());
    redoButton_->setToolTip(
        history ? QString(history->redoText(HistoryBuffer::Program)).remove(QLatin1Char('&')) : QString());
    // Enabled while comparing so compare can be turned off, otherwise only when it is available.
    compareButton_->setEnabled(session_.Compare && (comparing || session_.Compare->available()));
    compareButton_->setBevel(comparing ? PanelLabel::Bevel::Sunken : PanelLabel::Bevel::Raised);
    SSPanel2->setEnabled(bool(session_.SubEditors.modulation));
    // Painted buttons keep their own colours, so a disabled one is drawn greyed here.
    for (PanelLabel* b : {undoButton_, redoButton_, compareButton_, SSPanel2})
        b->setColours(b->isEnabled() ? kCaptionText : QColor(110, 112, 120), QColor(54, 58, 70));
    // Applied after the loop so the compare colours win over the greyed or normal ones.
    if (comparing) compareButton_->setColours(QColor(20, 20, 20), QColor(255, 200, 40));
    // Only the compare text is cleared when compare ends; other status text stays.
    if (comparing)
        Stats->setText(QString::fromLatin1(kCompareStatusText));
    else if (Stats->text() == QLatin1String(kCompareStatusText))
        Stats->setText({});
    for (EnvelopeGraph* g : graphs_)
        g->setCursor(session_.SubEditors.envelope ? Qt::PointingHandCursor : Qt::ArrowCursor);
    generator_->setCursor(session_.SubEditors.generator ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// ---- editing --------------------------------------------------------------------------------

void SoundWindow::send(int field, int value)
{
    // SetSoundParam takes no sound number, so CurrentSound is set to this window's sound before
    // each send.
    if (session_.refreshing()) return;
    session_.CurrentSound = sound_;
    senders_.SetSoundParam(field, value);
}

void SoundWindow::stepOnce()
{
    // A target of 0 or below means no field; the type field is never stepped.
    if (repeatTarget_ <= 0) return;
    const FieldControls& fc = fields_[at(repeatTarget_)];
    if (!fc.control) return;
    // Step gives nothing at the range's end or when the direction does not fit the control, so a
    // held arrow stops sending at the limit; the field is redrawn from the stored value either
    // way.
    if (const std::optional<int> next = Step(*fc.control, param(repeatTarget_), direction_)) send(repeatTarget_, *next);
    RefreshGuard guard(session_);
    showField(repeatTarget_);
}

void SoundWindow::CntTmr_Timer()
{
    // The timer stops itself once the target is cleared.
    if (repeatTarget_ == 0) {
        CntTmr->stop();
        return;
    }
    stepOnce();
}

void SoundWindow::startRepeat(Direction d)
{
    direction_ = d;
    CntTmr->start();
}

void SoundWindow::stopRepeat()
{
    CntTmr->stop();
}

void SoundWindow::cycleValue(int field)
{
    // The target is set even during a refresh, so keys step this field afterwards.
    repeatTarget_ = field;
    if (session_.refreshing()) return;
    const Control& c = *fields_[at(field)].control;
    // The next value comes from CycleSlider within the control's range and is sent as one history
    // step.
    const int next = CycleSlider(param(field), c.minimum, c.maximum);
    beginStep();
    send(field, next);
    endStep();
    RefreshGuard guard(session_);
    showField(field);
}

void SoundWindow::openChoice(int field)
{
    const FieldControls& fc = fields_[at(field)];
    QMenu* menu = choiceMenus_[at(ChoiceSlot(fc.control->choice))];
    if (!menu) return;
    menuField_ = field;
    menu->popup(fc.value->mapToGlobal(QPoint(0, fc.value->height())));
}

void SoundWindow::chooseItem(int index)
{
    // menuField_ of 0 or below means no choice menu has been opened yet.
    if (session_.refreshing() || menuField_ <= 0) return;
    const int field = menuField_;
    beginStep();
    send(field, index);
    endStep();
    FieldControls& fc = fields_[at(field)];
    const std::vector<std::string> captions = MenuCaptions(fc.control->choice);
    // An index beyond the captions leaves the label unchanged.
    if (index >= 0 && index < static_cast<int>(captions.size()))
        fc.value->setText(QString::fromStdString(captions[at(index)]));
    if (field == 25) ampcur->setCurve(index);
}

void SoundWindow::flipPicture(int field)
{
    if (session_.refreshing()) return;
    // Any nonzero value flips to 0, and 0 flips to 1.
    const int next = param(field) == 0 ? 1 : 0;
    beginStep();
    send(field, next);
    endStep();
    fields_[at(field)].picture->setState(next);
}

void SoundWindow::toggleEnable(int k)
{
    if (session_.refreshing()) return;
    const int next = param(k, kEnableField) == 0 ? 1 : 0;
    beginStep();
    // The enable goes out for the current channel and sound k, not through SetSoundParam.
    senders_.SetSoundEnable(session_.CurrentChannel, k, next);
    endStep();
    sndenb[at(k)]->setOn(next != 0);
}

void SoundWindow::sectionMenu(int section, const QPoint& globalPos)
{
    if (menus_) menus_->popupSection(section, globalPos);
}

void SoundWindow::beginStep()
{
    // Without a history nothing is counted, so endStep has nothing to close.
    if (!session_.History) return;
    ++openSteps_;
    session_.History->beginStep(HistoryBuffer::Program);
}

void SoundWindow::endStep()
{
    // openSteps_ counts only the steps this window opened, so deactivate and the destructor close
    // exactly those.
    if (openSteps_ <= 0 || !session_.History) return;
    --openSteps_;
    session_.History->endStep(HistoryBuffer::Program);
}

// ---- window events --------------------------------------------------------------------------

void SoundWindow::changeEvent(QEvent* e)
{
    // Gaining activation refills and makes this sound current; losing it closes open steps and
    // stops the repeat.
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            activate();
        else
            deactivate();
    }
    QWidget::changeEvent(e);
}

void SoundWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Showing refills too, since activation may not change when a window is re-shown.
    activate();
}

void SoundWindow::closeEvent(QCloseEvent* e)
{
    CntTmr->stop();
    // The first close while kept alive hides and refuses; a later close is accepted and
    // WA_DeleteOnClose destroys the window.
    if (keepAlive_) {
        keepAlive_ = false;
        active_ = false;
        hide();
        e->ignore();
        return;
    }
    e->accept();
}

namespace {

// Arrow keys map to step directions; any other key gives nothing.
std::optional<Direction> ArrowKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Direction::Left;
    case Qt::Key_Right:
        return Direction::Right;
    case Qt::Key_Up:
        return Direction::Up;
    case Qt::Key_Down:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

void SoundWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Two closes in a row: the first hides, the second destroys.
        keepAlive_ = false;
        close();
        return;
    }
    // Keys step repeatTarget_, the field last pressed; the key's own auto-repeat is ignored
    // because CntTmr repeats while it is held.
    if (const auto d = ArrowKey(e->key()); d && !e->isAutoRepeat()) {
        beginStep();
        startRepeat(*d);
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void SoundWindow::keyReleaseEvent(QKeyEvent* e)
{
    // The release stops the repeat and closes the step the press opened.
    if (ArrowKey(e->key()) && !e->isAutoRepeat()) {
        stopRepeat();
        endStep();
    }
    e->accept();
}

} // namespace tonesmith
