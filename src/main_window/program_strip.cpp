/*
 * Draws one column per program sound and turns clicks, drags and menu choices into sound-parameter
 * sends. Each column is built by `ColumnBuilder` on a `ColumnBackground`, then wired by
 * `connectColumn`. Every handler first calls `begin(s)`, which makes `s` the current sound and
 * refuses while the session is refreshing. The handler then updates the shown text and calls
 * `SetSoundParam`, which takes no sound index. Session signals redraw the whole strip or a single
 * column from `SoundParams` under a `RefreshGuard`, so values set on the controls are never sent
 * back. Drum-type columns hide every control below the head.
 */
#include "main_window/program_strip.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "codec/wave_names.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "session/option_names.h"
#include "session/session.h"
#include "widgets/arrow_button.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/fader.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/press_latch.h"
#include "widgets/token_caption.h"
#include "widgets/twips.h"

namespace tonesmith {

using widgets::ArrowButton;
using widgets::DragLabel;
using widgets::Fader;
using widgets::Light;
using widgets::PanelLabel;
using widgets::TokenCaption;

namespace {

// SoundParams fields.
constexpr int kTypeField = 0;
// Column indices into a `SoundParams` row.
constexpr int kGroupField = 1;
constexpr int kWaveField = 2;
constexpr int kLevelField = 3;
constexpr int kPanField = 4;
constexpr int kOutputField = 5;
constexpr int kFxLevelField = 6;
constexpr int kBusField = 7;
constexpr int kCurveField = 15;
constexpr int kRateField = 16;
constexpr int kKeyModeField = 17;
constexpr int kZoneLowField = 28;
constexpr int kZoneHighField = 29;
constexpr int kOverlapField = 30;
constexpr int kEnableField = 120;

// Pan runs 0 to 6 and indexes `kPanTexts` (index 3 is the centre "<>"); overlap runs 0 to 99.
constexpr int kPanMax = 6;
constexpr int kOverlapMax = 99;

const QStringList kPanTexts = {"<3", "<2", "<1", "<>", "1>", "2>", "3>"};
// The index is the value sent: 0 L/R, 1 AUX, 2 OFF.
const QStringList kOutputTexts = {"L/R", "AUX", "OFF"};
const QStringList kBusTexts = {"B 1", "B 2", "B 3", "B 4"};

// Returns an empty string for an index outside the list, so a stray stored value shows as blank.
QString textAt(const QStringList& list, int index)
{
    return index >= 0 && index < list.size() ? list[index] : QString();
}

template <std::size_t N>
QString nameAt(const std::array<std::string_view, N>& list, int index)
{
    if (index < 0 || index >= int(N)) return QString();
    return QString::fromLatin1(list[index].data(), int(list[index].size()));
}

QString noteText(int note) { return QString::fromStdString(NoteName(note)); }

// The column background: a dark panel; double click and right button reach the strip.
class ColumnBackground : public QWidget {
public:
    // Both callbacks are optional and are checked before each call.
    std::function<void()> onDoubleClick;
    std::function<void(const QPoint&)> onRightClick;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(72, 76, 88));
        g.setColorAt(1, QColor(38, 40, 48));
        p.fillRect(rect(), g);
        p.setPen(QColor(20, 20, 24));
        // The half-pixel inset puts the 1 px border on whole pixels inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QColor(110, 115, 130));
        p.drawLine(QPointF(1.5, 1.5), QPointF(width() - 1.5, 1.5));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton && onRightClick) onRightClick(e->globalPosition().toPoint());
    }
};

// A dark veil over the strip while it is locked; the mouse goes through to nothing.
class Veil : public QWidget {
public:
    explicit Veil(QWidget* parent) : QWidget(parent)
    {
        // Mouse events pass through the veil to the strip beneath, which is disabled while the
        // veil shows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("oxprogpanVeil"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Partly transparent, so the locked columns stay readable under it.
        p.fillRect(rect(), QColor(16, 16, 24, 150));
    }
};

const QColor kValueText(255, 255, 255);
const QColor kCaptionText(225, 225, 150);
const QColor kPanelText(0, 0, 0);
const QColor kPanelBack(192, 192, 192);
const QColor kDisplayBack(0, 0, 0);
const QColor kDisplayText(0, 255, 255);

}  // namespace

ProgramStrip::ProgramStrip(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent), session_(session), senders_(senders)
{
    setObjectName("oxprogpan");
    latch_ = new widgets::PressLatch(this);

    mnuSC = new QMenu("mnuSC", this);
    mnuSC->setObjectName("mnuSC");
    for (int i = 0; i < int(kPortaModeNames.size()); ++i) {
        QAction* a = mnuSC->addAction(nameAt(kPortaModeNames, i));
        // `menuSound_` is the column whose label opened the menu (set in `popupBelow`).
        // `CurrentSound` is set back to it before the send, which carries no sound index.
        connect(a, &QAction::triggered, this, [this, i] {
            if (session_.refreshing()) return;
            session_.CurrentSound = menuSound_;
            senders_.SetSoundParam(kCurveField, i);
            col_[menuSound_].sndcrv->setText(nameAt(kPortaModeNames, i));
        });
    }
    mnuKM = new QMenu("mnuKM", this);
    mnuKM->setObjectName("mnuKM");
    for (int i = 0; i < int(kKeyModeNames.size()); ++i) {
        QAction* a = mnuKM->addAction(nameAt(kKeyModeNames, i));
        connect(a, &QAction::triggered, this, [this, i] {
            if (session_.refreshing()) return;
            session_.CurrentSound = menuSound_;
            senders_.SetSoundParam(kKeyModeField, i);
            col_[menuSound_].sndkbmd->setText(nameAt(kKeyModeNames, i));
        });
    }

    for (int s = 0; s < kSounds; ++s) buildColumn(s);
    const int colW = twips::toPx(kColumnWidthTwips);
    // The column backgrounds are resized in `buildColumn`, so column 0's final height is the
    // strip's height.
    setFixedSize(colW * kSounds, col_[0].Image1->height());

    connect(&session_, &Session::programDecoded, this, &ProgramStrip::RefreshProgramStrip);
    // Stores from anywhere (a sound window, undo) show here at once.
    connect(&session_, &Session::programParamStored, this, [this](int sound, int) {
        if (sound < 0 || sound >= kSounds) return;
        RefreshGuard guard(session_);
        refreshColumn(sound);
    });
    // A drag with its moves, an arrow with its repeats: one step each.
    MarkGestureSteps(this, session_, HistoryBuffer::Program);
    // Created after all columns so it lies above them; `changeEvent` shows it only while the strip
    // is disabled.
    veil_ = new Veil(this);
    veil_->setGeometry(rect());
}

void ProgramStrip::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && veil_) {
        // Raised again on each change so that widgets created later cannot cover it.
        veil_->setGeometry(rect());
        veil_->raise();
        veil_->setVisible(!isEnabled());
    }
}

void ProgramStrip::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (veil_) veil_->setGeometry(rect());
}

ProgramStrip::~ProgramStrip() = default;

// The makers one column's widgets share: names carry the sound's index, captions its number.
class ProgramStrip::ColumnBuilder {
public:
    // Holds one column's index `s`, its caption number `n` (s + 1) and the background that parents
    // every control.
    ColumnBuilder(ProgramStrip& strip, int s, QWidget* bg)
        : s(s), n(QString::number(s + 1)), bg(bg), colW(twips::toPx(kColumnWidthTwips)), latch_(strip.latch_)
    {
        small = strip.font();
        // Captions use a font 1.5 points smaller, never below 6.5 points.
        small.setPointSizeF(std::max(6.5, strip.font().pointSizeF() - 1.5));
    }

    // Geometry shared by the steps.
    const int s;
    const QString n;
    QWidget* const bg;
    const int colW;
    QFont small;
    static constexpr int faderTop = 74;
    static constexpr int levX = 3, fxX = 25, midX = 48, outX = 106;
    const int prtX = colW - 23;
    const int faderW = twips::toPx(Fader::kWidthTwips);
    // The line just below a fader's full travel: two margins, the travel and the thumb, plus 1 px.
    // The value labels and the zone label sit on it.
    const int valueY = faderTop + twips::toPx(Fader::kTopMarginTwips * 2 + Fader::kTravelTwips +
                                              Fader::kThumbHeightTwips) + 1;
    const int arrowW = twips::toPx(ArrowButton::kWidthTwips);

    // For example, `name("sndvol")` in column 2 gives "sndvol_2".
    QString name(const char* base) const { return QString("%1_%2").arg(QString::fromLatin1(base)).arg(s); }

    // The shared maker: object name, geometry, tooltip and whether clicks are reported.
    PanelLabel* panel(const char* base, const QString& text, QRect geo, bool pressable, const QString& tip) const
    {
        auto* p = new PanelLabel(text, bg);
        p->setObjectName(name(base));
        p->setGeometry(geo);
        p->setToolTip(tip);
        p->setPressable(pressable);
        return p;
    }
    // A raised grey button.
    PanelLabel* button(const char* base, const QString& text, QRect geo, const QString& tip) const
    {
        auto* p = panel(base, text, geo, true, tip);
        p->setBevel(PanelLabel::Bevel::Raised);
        p->setColours(kPanelText, kPanelBack);
        return p;
    }
    PanelLabel* value(const char* base, QRect geo, const QString& tip) const
    {
        auto* p = panel(base, QString(), geo, false, tip);
        p->setColours(kValueText, QColor());
        return p;
    }
    PanelLabel* leftValue(const char* base, QRect geo, const QString& tip) const
    {
        auto* p = value(base, geo, tip);
        p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return p;
    }
    // A small caption in front of a row.
    PanelLabel* caption(const char* base, const QString& text, QRect geo) const
    {
        auto* p = panel(base, text, geo, false, QString());
        p->setColours(kCaptionText, QColor());
        p->setFont(small);
        p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return p;
    }
    // A caption whose words stand centred over the controls below.
    TokenCaption* tokens(const char* base, const char* text, std::vector<int> centres, int y) const
    {
        auto* t = new TokenCaption(text, std::move(centres), bg);
        t->setObjectName(name(base));
        t->setTextColour(kCaptionText);
        t->setFont(small);
        t->setGeometry(0, y, colW, 13);
        return t;
    }
    // "VS" names the track, "VT" its thumb.
    Fader* fader(const char* base, int x, const QString& tip) const
    {
        auto* f = new Fader(bg);
        const QByteArray b(base);
        f->setObjectName(name((b + "VS").constData()));
        f->thumb()->setObjectName(name((b + "VT").constData()));
        f->move(x, faderTop);
        f->setRange(0, 99);
        f->setToolTip(tip);
        f->setPressLatch(latch_);
        return f;
    }
    ArrowButton* arrow(const char* base, ArrowButton::Direction d, int x, int y) const
    {
        auto* a = new ArrowButton(d, bg);
        a->setObjectName(name(base));
        a->move(x, y);
        a->setPressLatch(latch_);
        return a;
    }
    DragLabel* dragValue(const char* base, int x, int y, int w, int max) const
    {
        auto* d = new DragLabel(bg);
        d->setObjectName(name(base));
        d->setGeometry(x, y, w, 15);
        d->setRange(0, max);
        d->setBevel(PanelLabel::Bevel::Sunken);
        d->setColours(kDisplayText, kDisplayBack);
        return d;
    }

private:
    widgets::PressLatch* latch_;
};

void ProgramStrip::buildColumn(int s)
{
    const int colW = twips::toPx(kColumnWidthTwips);
    auto* bg = new ColumnBackground(this);
    bg->setObjectName(QString("Image1_%1").arg(s));
    // Starts 200 px high and is resized after its controls are placed, to 17 px below the value
    // line.
    bg->setGeometry(s * colW, 0, colW, 200);
    bg->onDoubleClick = [this, s] { editSound(s); };
    bg->onRightClick = [this, s](const QPoint& pos) { soundMenu(s, pos); };
    col_[s].Image1 = bg;

    ColumnBuilder b(*this, s, bg);
    buildColumnHead(b, col_[s]);
    buildColumnFaders(b, col_[s]);
    buildColumnSettings(b, col_[s]);
    bg->resize(colW, b.valueY + 17);
    connectColumn(s);
}

void ProgramStrip::buildColumnHead(const ColumnBuilder& b, Column& c)
{
    const QString& n = b.n;
    // Edit button, type, enable.
    c.sngedit = b.button("sngedit", "Sound " + n, QRect(3, 3, 58, 18), "Click to Edit Sound " + n + " Parameters");
    c.sndtyp = b.button("sndtyp", "KBD", QRect(64, 3, 36, 18),
                        "Sound  " + n + " Type. Click to Switch to Keyboard or Drum Mode");
    c.sndenb = new Light(Light::Colour::Red, b.bg);
    c.sndenb->setObjectName(b.name("sndenb"));
    c.sndenb->setGeometry(104, 4, 16, 16);
    c.sndenb->setToolTip("Sound " + n + " Enable ON/OFF");

    // Wave and voice group.
    c.sndgrp = b.panel("sndgrp", QString(), QRect(3, 24, b.colW - 6, 18), true,
                       " Sound " + n + " - Sound Group. Click to Change Sound, Click Right Mouse to Display Menu.");
    c.sndgrp->setBevel(PanelLabel::Bevel::Sunken);
    c.sndgrp->setColours(kDisplayText, kDisplayBack);
    c.sndgrp->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.SndGv = b.panel("SndGv", QString(), QRect(3, 43, b.colW - 6, 14), false, "Voice Group");
    c.SndGv->setColours(kCaptionText, QColor());
    c.SndGv->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.SndGv->setFont(b.small);
}

// Level, effect level and portamento rate: a fader each with its value below.
void ProgramStrip::buildColumnFaders(const ColumnBuilder& b, Column& c)
{
    const QString& n = b.n;
    const int faderW = b.faderW;
    // Each word is centred over the control it names: the two left fader centres, the middle of
    // the pan group, the middle of the 30 px output button, and the rate fader's centre.
    c.Labd[0] = b.tokens("LabdA", "Lev  FX       Pan       Out    Prt",
                         {b.levX + faderW / 2, b.fxX + faderW / 2, b.midX + 27, b.outX + 15, b.prtX + faderW / 2}, 59);
    // The value label is 2 px wider than the fader on each side.
    auto valueBelow = [&](int x) { return QRect(x - 2, b.valueY, faderW + 4, 14); };
    const QString levelTip = "Sound " + n + " - Overall Sound Volume.";
    const QString fxTip = "Sound " + n + " - The Amount of Sound that feeds the Effect Bus";
    const QString rateTip = "Sound " + n + " - Portamento Rate. Glide Duration, Higher Value Longer Glide Time";
    c.sndvolVS = b.fader("sndvol", b.levX, levelTip);
    c.sndvol = b.value("sndvol", valueBelow(b.levX), levelTip);
    c.sndfxlVS = b.fader("sndfxl", b.fxX, fxTip);
    c.sndfxl = b.value("sndfxl", valueBelow(b.fxX), fxTip);
    c.sndratVS = b.fader("sndrat", b.prtX, rateTip);
    c.sndrat = b.value("sndrat", valueBelow(b.prtX), rateTip);
}

// The controls between the faders: pan, output, bus, overlap, curve, key mode and zone.
void ProgramStrip::buildColumnSettings(const ColumnBuilder& b, Column& c)
{
    const QString& n = b.n;
    const int midX = b.midX;
    const int arrowW = b.arrowW;
    // The rows step down from the faders' top: pan, then +21 bus, +20 overlap, +21 curve, +16 key
    // mode, +34 the zone caption.
    const int rowPan = b.faderTop;
    c.sndpanL = b.arrow("sndpanL", ArrowButton::Direction::Left, midX, rowPan);
    // Left arrow, a 26 px value 1 px to its right, then the right arrow 1 px after the value.
    c.sndpanV = b.dragValue("sndpanV", midX + arrowW + 1, rowPan, 26, kPanMax);
    c.sndpanR = b.arrow("sndpanR", ArrowButton::Direction::Right, midX + arrowW + 28, rowPan);
    c.sndout = b.button("sndout", QString(), QRect(b.outX, rowPan, 30, 16),
                        "Sound " + n + " Output: MAIN, AUX or OFF. Click to change");

    const int rowBus = rowPan + 21;
    c.Labd[1] = b.caption("LabdB", "FX Bus", QRect(midX, rowBus, 40, 16));
    c.sndbus = b.button("sndbus", QString(), QRect(midX + 42, rowBus, 30, 16),
                        "Sound " + n + " - Effect Bus. Click to Select the Bus to process the Sound");

    const int rowOvl = rowBus + 20;
    c.Labd[2] = b.caption("LabdC", "Ovl", QRect(midX, rowOvl, 22, 16));
    c.sndovlL = b.arrow("sndovlL", ArrowButton::Direction::Left, midX + 24, rowOvl);
    c.sndovlV = b.dragValue("sndovlV", midX + 24 + arrowW + 1, rowOvl, 26, kOverlapMax);
    c.sndovlR = b.arrow("sndovlR", ArrowButton::Direction::Right, midX + 24 + arrowW + 28, rowOvl);

    // The middle area ends 3 px before the portamento fader.
    const int midW = b.prtX - midX - 3;
    const int rowCrv = rowOvl + 21;
    c.sndcrv = b.leftValue(
        "sndcrv", QRect(midX, rowCrv, midW, 15),
        "Sound " + n + " - Sweep Curve; EXP-rapid first, slows down to the end. LIN-Constant change");
    c.sndkbmd = b.leftValue("sndkbmd", QRect(midX, rowCrv + 16, midW, 15),
                            "Sound " + n +
                                " - Keyboard Mode. MONO-One Note At the Time. POLY-Polyphonic; 1PITCH-Layer with one "
                                "Pitch");

    c.Labd[3] = b.tokens("LabdD", "Kbd  Zone", {midX + 8, midX + 32}, rowCrv + 34);
    // The zone sits on the value line, level with the three fader values.
    c.sndkbd = b.leftValue("sndkbd", QRect(midX, b.valueY, midW, 14),
                           "Sound " + n + " - Lower and High Limit of the Keyboard Range for Sound");
}

void ProgramStrip::editSound(int s)
{
    if (!begin(s)) return;
    // The flag is true when the type field is nonzero, which this strip shows as "DM".
    emit editSoundRequested(s, session_.Program.SoundParams[s][kTypeField] != 0);
}

void ProgramStrip::popupBelow(int s, QMenu* menu, PanelLabel* under)
{
    if (!begin(s)) return;
    menuSound_ = s;
    // Opens at the label's bottom-left corner and records the column for the menu's actions.
    menu->popup(under->mapToGlobal(QPoint(0, under->height())));
}

void ProgramStrip::connectColumn(int s)
{
    Column& c = col_[s];
    connect(c.sngedit, &PanelLabel::clicked, this, [this, s] { editSound(s); });
    // Clicking the level value opens the sound editor, while the FX and rate values cycle their
    // faders.
    connect(c.sndvol, &PanelLabel::clicked, this, [this, s] { editSound(s); });
    connect(c.sndtyp, &PanelLabel::clicked, this, [this, s] { toggleType(s); });
    connect(c.sndgrp, &PanelLabel::clicked, this, [this, s] {
        if (!begin(s)) return;
        // A drum sound's group display opens the drum request; a keyboard sound's opens wave
        // selection.
        if (session_.Program.SoundParams[s][kTypeField] != 0)
            emit drumMasterRequested(s);
        else
            emit waveSelectRequested(s);
    });
    connect(c.sndenb, &Light::clicked, this, [this, s] { toggleEnable(s); });
    connect(c.sndvolVS, &Fader::scrolled, this, [this, s](int v) { sendFader(s, kLevelField, v); });
    connect(c.sndfxlVS, &Fader::scrolled, this, [this, s](int v) { sendFader(s, kFxLevelField, v); });
    connect(c.sndratVS, &Fader::scrolled, this, [this, s](int v) { sendFader(s, kRateField, v); });
    connect(c.sndfxl, &PanelLabel::clicked, this, [this, s] { cycleFaderLabel(s, col_[s].sndfxlVS, kFxLevelField); });
    connect(c.sndrat, &PanelLabel::clicked, this, [this, s] { cycleFaderLabel(s, col_[s].sndratVS, kRateField); });
    connect(c.sndpanL, &ArrowButton::clicked, this, [this, s] { stepPan(s, -1); });
    connect(c.sndpanR, &ArrowButton::clicked, this, [this, s] { stepPan(s, +1); });
    // Drag values skip the range check in `stepPan` and `stepOverlap`; the `DragLabel` range set
    // in `dragValue` bounds them.
    connect(c.sndpanV, &DragLabel::dragged, this, [this, s](int v) {
        if (begin(s)) setPan(s, v);
    });
    connect(c.sndovlL, &ArrowButton::clicked, this, [this, s] { stepOverlap(s, -1); });
    connect(c.sndovlR, &ArrowButton::clicked, this, [this, s] { stepOverlap(s, +1); });
    connect(c.sndovlV, &DragLabel::dragged, this, [this, s](int v) {
        if (begin(s)) setOverlap(s, v);
    });
    connect(c.sndout, &PanelLabel::clicked, this, [this, s] { cycleOutput(s); });
    connect(c.sndbus, &PanelLabel::clicked, this, [this, s] { cycleBus(s); });
    connect(c.sndcrv, &PanelLabel::clicked, this, [this, s] { popupBelow(s, mnuSC, col_[s].sndcrv); });
    connect(c.sndkbmd, &PanelLabel::clicked, this, [this, s] { popupBelow(s, mnuKM, col_[s].sndkbmd); });
    connect(c.sndkbd, &PanelLabel::clicked, this, [this, s] {
        if (begin(s)) emit soundZonesRequested(s);
    });
    // Right-clicking these labels opens the same sound menu as the background.
    for (PanelLabel* p : {c.sndgrp, c.SndGv, c.sndcrv, c.sndkbmd, c.sndkbd, c.Labd[0], c.Labd[1], c.Labd[2], c.Labd[3]})
        connect(p, &PanelLabel::rightClicked, this, [this, s](const QPoint& pos) { soundMenu(s, pos); });
}

bool ProgramStrip::begin(int s)
{
    // `CurrentSound` is set even during a refresh; only the action is refused.
    session_.CurrentSound = s;
    return !session_.refreshing();
}

void ProgramStrip::soundMenu(int s, const QPoint& globalPos)
{
    session_.CurrentSound = s;
    if (session_.refreshing()) return;
    emit soundMenuRequested(s, globalPos);
}

void ProgramStrip::sendFader(int s, int field, int value)
{
    if (!begin(s)) return;
    // Any field other than level and FX level updates the rate label.
    PanelLabel* label = field == kLevelField ? col_[s].sndvol : field == kFxLevelField ? col_[s].sndfxl : col_[s].sndrat;
    label->setText(QString::number(value));
    senders_.SetSoundParam(field, value);
}

void ProgramStrip::cycleFaderLabel(int s, Fader* fader, int field)
{
    if (!begin(s)) return;
    // The next value comes from the fader's current value and range. It is set on the fader and
    // then sent explicitly through `sendFader`.
    const int next = CycleSlider(fader->value(), fader->minimum(), fader->maximum());
    fader->setValue(next);
    sendFader(s, field, next);
}

void ProgramStrip::setPan(int s, int value)
{
    // No `begin` check: the callers have already made `s` current and checked for a refresh.
    col_[s].sndpanV->setText(textAt(kPanTexts, value));
    senders_.SetSoundParam(kPanField, value);
}

void ProgramStrip::setOverlap(int s, int value)
{
    col_[s].sndovlV->setText(QString::number(value));
    senders_.SetSoundParam(kOverlapField, value);
}

void ProgramStrip::stepPan(int s, int delta)
{
    if (!begin(s)) return;
    // Steps from the stored value, not the shown text. A step past an end is dropped: pan 6 + 1 =
    // 7 sends nothing.
    const int pan = session_.Program.SoundParams[s][kPanField];
    const int next = pan + delta;
    if (next < 0 || next > kPanMax) return;
    setPan(s, next);
}

void ProgramStrip::stepOverlap(int s, int delta)
{
    if (!begin(s)) return;
    const int ovl = session_.Program.SoundParams[s][kOverlapField];
    const int next = ovl + delta;
    if (next < 0 || next > kOverlapMax) return;
    setOverlap(s, next);
}

void ProgramStrip::cycleOutput(int s)
{
    if (!begin(s)) return;
    const QString shown = col_[s].sndout->text();
    // Decided from the shown text: L/R goes to OFF (2), OFF to AUX (1), AUX to L/R (0). Any other
    // text, such as an empty label, goes to OFF.
    const int next = shown == "OFF" ? 1 : shown == "AUX" ? 0 : 2;
    col_[s].sndout->setText(kOutputTexts[next]);
    senders_.SetSoundParam(kOutputField, next);
}

void ProgramStrip::cycleBus(int s)
{
    if (!begin(s)) return;
    // Unknown text gives -1, so the next bus is 0. "B 4" (3) wraps to "B 1" (0); "B 2" (1) goes to
    // "B 3" (2).
    const int shown = kBusTexts.indexOf(col_[s].sndbus->text());
    const int next = (shown + 1) % int(kBusTexts.size());
    col_[s].sndbus->setText(kBusTexts[next]);
    senders_.SetSoundParam(kBusField, next);
}

void ProgramStrip::toggleType(int s)
{
    if (!begin(s)) return;
    // Decided from the shown text. Afterwards the whole strip is redrawn from the store, which
    // also hides or shows the column's keyboard controls.
    if (col_[s].sndtyp->text() != "DM") {
        col_[s].sndtyp->setText("DM");
        senders_.SetSoundType(1);
        emit soundTypeSwitched(s, true);
    } else {
        col_[s].sndtyp->setText("KBD");
        senders_.SetSoundType(0);
        emit soundTypeSwitched(s, false);
    }
    RefreshProgramStrip();
}

void ProgramStrip::toggleEnable(int s)
{
    if (!begin(s)) return;
    // Any nonzero stored value counts as on and is turned off; the send names the current channel
    // and the sound explicitly.
    const int value = session_.Program.SoundParams[s][kEnableField] == 0 ? 1 : 0;
    senders_.SetSoundEnable(session_.CurrentChannel, s, value);
    col_[s].sndenb->setOn(value == 1);
}

void ProgramStrip::showKeyboardControls(int s, bool visible)
{
    Column& c = col_[s];
    // Everything below the head; the edit, type, enable and group controls stay visible.
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.sndvolVS, c.sndvol, c.sndfxlVS, c.sndfxl, c.sndratVS, c.sndrat, c.sndpanL, c.sndpanV, c.sndpanR,
             c.sndout, c.sndbus, c.sndovlL, c.sndovlV, c.sndovlR, c.sndcrv, c.sndkbmd, c.sndkbd, c.Labd[0],
             c.Labd[1], c.Labd[2], c.Labd[3]})
        w->setVisible(visible);
}

bool ProgramStrip::keyboardControlsVisible(int sound) const
{
    // `isHidden` reflects `showKeyboardControls` even while the strip itself is not shown. Sounds
    // out of range report false.
    return sound >= 0 && sound < kSounds && !col_[sound].sndvolVS->isHidden();
}

void ProgramStrip::refreshColumn(int s)
{
    Column& c = col_[s];
    auto& p = session_.Program.SoundParams[s];
    c.sndenb->setOn(p[kEnableField] != 0);
    // A drum sound returns here. Its hidden keyboard controls keep whatever they showed before.
    if (p[kTypeField] != 0) {
        c.sndtyp->setText("DM");
        c.sndgrp->setText(" Drums ");
        c.SndGv->setText(" Drums ");
        showKeyboardControls(s, false);
        return;
    }
    c.sndtyp->setText("KBD");
    c.sndgrp->setText(QString::fromStdString(KeyboardVoiceName(p[kGroupField], p[kWaveField])) + " ");
    c.SndGv->setText(QString::fromStdString(KeyboardGroupName(p[kGroupField])) + " ");
    c.sndvolVS->setValue(p[kLevelField]);
    c.sndvol->setText(QString::number(p[kLevelField]));
    // This writes into the stored program, not only the display: a pan of 7 or more becomes 6.
    if (p[kPanField] >= 7) p[kPanField] = 6;
    c.sndpanV->setText(textAt(kPanTexts, p[kPanField]));
    c.sndout->setText(textAt(kOutputTexts, p[kOutputField]));
    c.sndfxlVS->setValue(p[kFxLevelField]);
    c.sndfxl->setText(QString::number(p[kFxLevelField]));
    // Values 1 to 3 show their bus; 0 and any out-of-range value show "B 1".
    c.sndbus->setText(p[kBusField] >= 1 && p[kBusField] <= 3 ? kBusTexts[p[kBusField]] : kBusTexts[0]);
    c.sndovlV->setText(QString::number(p[kOverlapField]));
    c.sndkbmd->setText(nameAt(kKeyModeNames, p[kKeyModeField]));
    c.sndratVS->setValue(p[kRateField]);
    c.sndrat->setText(QString::number(p[kRateField]));
    c.sndcrv->setText(nameAt(kPortaModeNames, p[kCurveField]));
    c.sndkbd->setText(noteText(p[kZoneLowField]) + " <> " + noteText(p[kZoneHighField]));
    showKeyboardControls(s, true);
}

void ProgramStrip::RefreshProgramStrip()
{
    // One guard covers every column, so all the fader and label updates are shown without being
    // sent.
    RefreshGuard guard(session_);
    for (int s = 0; s < kSounds; ++s) refreshColumn(s);
}

}  // namespace tonesmith
