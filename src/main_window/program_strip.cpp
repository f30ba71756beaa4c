#include "main_window/program_strip.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "midi/edit_history.h"
#include "midi/senders.h"
#include "program_editor/wave_names.h"
#include "widgets/cycle_slider.h"
#include "session/option_names.h"
#include "session/session.h"
#include "widgets/twips.h"
#include "widgets/arrow_button.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/fader.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/press_latch.h"
#include "widgets/token_caption.h"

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

constexpr int kPanMax = 6;
constexpr int kOverlapMax = 99;

const QStringList kPanTexts = {"<3", "<2", "<1", "<>", "1>", "2>", "3>"};
const QStringList kOutputTexts = {"L/R", "AUX", "OFF"};
const QStringList kBusTexts = {"B 1", "B 2", "B 3", "B 4"};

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
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("oxprogpanVeil"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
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
    veil_ = new Veil(this);
    veil_->setGeometry(rect());
}

void ProgramStrip::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && veil_) {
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

void ProgramStrip::buildColumn(int s)
{
    Column& c = col_[s];
    const int colW = twips::toPx(kColumnWidthTwips);
    const QString n = QString::number(s + 1);
    auto name = [s](const char* base) { return QString("%1_%2").arg(QString::fromLatin1(base)).arg(s); };

    auto* bg = new ColumnBackground(this);
    bg->setObjectName(name("Image1"));
    bg->setGeometry(s * colW, 0, colW, 200);
    bg->onDoubleClick = [this, s] {
        if (!begin(s)) return;
        emit editSoundRequested(s, session_.Program.SoundParams[s][kTypeField] != 0);
    };
    bg->onRightClick = [this, s](const QPoint& pos) { soundMenu(s, pos); };
    c.Image1 = bg;

    QFont small = font();
    small.setPointSizeF(std::max(6.5, font().pointSizeF() - 1.5));

    auto panel = [&](const char* base, const QString& text, QRect geo, bool pressable, const QString& tip) {
        auto* p = new PanelLabel(text, bg);
        p->setObjectName(name(base));
        p->setGeometry(geo);
        p->setToolTip(tip);
        p->setPressable(pressable);
        return p;
    };
    auto value = [&](const char* base, QRect geo, const QString& tip) {
        auto* p = panel(base, QString(), geo, false, tip);
        p->setColours(kValueText, QColor());
        return p;
    };

    // Head: edit button, type, enable.
    c.sngedit = panel("sngedit", "Sound " + n, QRect(3, 3, 58, 18), true, "Click to Edit Sound " + n + " Parameters");
    c.sngedit->setBevel(PanelLabel::Bevel::Raised);
    c.sngedit->setColours(kPanelText, kPanelBack);
    c.sndtyp = panel("sndtyp", "KBD", QRect(64, 3, 36, 18), true,
                     "Sound  " + n + " Type. Click to Switch to Keyboard or Drum Mode");
    c.sndtyp->setBevel(PanelLabel::Bevel::Raised);
    c.sndtyp->setColours(kPanelText, kPanelBack);
    c.sndenb = new Light(Light::Colour::Red, bg);
    c.sndenb->setObjectName(name("sndenb"));
    c.sndenb->setGeometry(104, 4, 16, 16);
    c.sndenb->setToolTip("Sound " + n + " Enable ON/OFF");

    // Wave and voice group.
    c.sndgrp = panel("sndgrp", QString(), QRect(3, 24, colW - 6, 18), true,
                     " Sound " + n + " - Sound Group. Click to Change Sound, Click Right Mouse to Display Menu.");
    c.sndgrp->setBevel(PanelLabel::Bevel::Sunken);
    c.sndgrp->setColours(kDisplayText, kDisplayBack);
    c.sndgrp->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.SndGv = panel("SndGv", QString(), QRect(3, 43, colW - 6, 14), false, "Voice Group");
    c.SndGv->setColours(kCaptionText, QColor());
    c.SndGv->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.SndGv->setFont(small);

    // Faders and the controls between them.
    const int faderTop = 74;
    const int levX = 3, fxX = 25, midX = 48, outX = 106, prtX = colW - 23;
    const int faderW = twips::toPx(Fader::kWidthTwips);
    auto* labdA = new TokenCaption("Lev  FX       Pan       Out    Prt",
                                   {levX + faderW / 2, fxX + faderW / 2, midX + 27, outX + 15, prtX + faderW / 2}, bg);
    labdA->setObjectName(name("LabdA"));
    labdA->setTextColour(kCaptionText);
    labdA->setFont(small);
    labdA->setGeometry(0, 59, colW, 13);
    c.Labd[0] = labdA;

    // "VS" names the track, "VT" its thumb.
    auto fader = [&](const char* base, int x, const QString& tip) {
        auto* f = new Fader(bg);
        const QByteArray b(base);
        f->setObjectName(name((b + "VS").constData()));
        f->thumb()->setObjectName(name((b + "VT").constData()));
        f->move(x, faderTop);
        f->setRange(0, 99);
        f->setToolTip(tip);
        f->setPressLatch(latch_);
        return f;
    };
    const int valueY = faderTop + twips::toPx(Fader::kTopMarginTwips * 2 + Fader::kTravelTwips +
                                              Fader::kThumbHeightTwips) + 1;
    c.sndvolVS = fader("sndvol", levX, "Sound " + n + " - Overall Sound Volume.");
    c.sndvol = value("sndvol", QRect(levX - 2, valueY, faderW + 4, 14), "Sound " + n + " - Overall Sound Volume.");
    c.sndfxlVS = fader("sndfxl", fxX, "Sound " + n + " - The Amount of Sound that feeds the Effect Bus");
    c.sndfxl = value("sndfxl", QRect(fxX - 2, valueY, faderW + 4, 14),
                     "Sound " + n + " - The Amount of Sound that feeds the Effect Bus");
    c.sndratVS = fader("sndrat", prtX,
                       "Sound " + n + " - Portamento Rate. Glide Duration, Higher Value Longer Glide Time");
    c.sndrat = value("sndrat", QRect(prtX - 2, valueY, faderW + 4, 14),
                     "Sound " + n + " - Portamento Rate. Glide Duration, Higher Value Longer Glide Time");

    auto arrow = [&](const char* base, ArrowButton::Direction d, int x, int y) {
        auto* a = new ArrowButton(d, bg);
        a->setObjectName(name(base));
        a->move(x, y);
        a->setPressLatch(latch_);
        return a;
    };
    auto dragValue = [&](const char* base, int x, int y, int w, int max) {
        auto* d = new DragLabel(bg);
        d->setObjectName(name(base));
        d->setGeometry(x, y, w, 15);
        d->setRange(0, max);
        d->setBevel(PanelLabel::Bevel::Sunken);
        d->setColours(kDisplayText, kDisplayBack);
        return d;
    };
    const int arrowW = twips::toPx(ArrowButton::kWidthTwips);
    const int rowPan = faderTop;
    c.sndpanL = arrow("sndpanL", ArrowButton::Direction::Left, midX, rowPan);
    c.sndpanV = dragValue("sndpanV", midX + arrowW + 1, rowPan, 26, kPanMax);
    c.sndpanR = arrow("sndpanR", ArrowButton::Direction::Right, midX + arrowW + 28, rowPan);
    c.sndout = panel("sndout", QString(), QRect(outX, rowPan, 30, 16), true,
                     "Sound " + n + " Output: MAIN, AUX or OFF. Click to change");
    c.sndout->setBevel(PanelLabel::Bevel::Raised);
    c.sndout->setColours(kPanelText, kPanelBack);

    const int rowBus = rowPan + 21;
    auto* labdB = panel("LabdB", "FX Bus", QRect(midX, rowBus, 40, 16), false, QString());
    labdB->setColours(kCaptionText, QColor());
    labdB->setFont(small);
    labdB->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.Labd[1] = labdB;
    c.sndbus = panel("sndbus", QString(), QRect(midX + 42, rowBus, 30, 16), true,
                     "Sound " + n + " - Effect Bus. Click to Select the Bus to process the Sound");
    c.sndbus->setBevel(PanelLabel::Bevel::Raised);
    c.sndbus->setColours(kPanelText, kPanelBack);

    const int rowOvl = rowBus + 20;
    auto* labdC = panel("LabdC", "Ovl", QRect(midX, rowOvl, 22, 16), false, QString());
    labdC->setColours(kCaptionText, QColor());
    labdC->setFont(small);
    labdC->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.Labd[2] = labdC;
    c.sndovlL = arrow("sndovlL", ArrowButton::Direction::Left, midX + 24, rowOvl);
    c.sndovlV = dragValue("sndovlV", midX + 24 + arrowW + 1, rowOvl, 26, kOverlapMax);
    c.sndovlR = arrow("sndovlR", ArrowButton::Direction::Right, midX + 24 + arrowW + 28, rowOvl);

    const int midW = prtX - midX - 3;
    const int rowCrv = rowOvl + 21;
    c.sndcrv = panel("sndcrv", QString(), QRect(midX, rowCrv, midW, 15), false,
                     "Sound " + n + " - Sweep Curve; EXP-rapid first, slows down to the end. LIN-Constant change");
    c.sndcrv->setColours(kValueText, QColor());
    c.sndcrv->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.sndkbmd = panel("sndkbmd", QString(), QRect(midX, rowCrv + 16, midW, 15), false,
                      "Sound " + n +
                          " - Keyboard Mode. MONO-One Note At the Time. POLY-Polyphonic; 1PITCH-Layer with one Pitch");
    c.sndkbmd->setColours(kValueText, QColor());
    c.sndkbmd->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* labdD = new TokenCaption("Kbd  Zone", {midX + 8, midX + 32}, bg);
    labdD->setObjectName(name("LabdD"));
    labdD->setTextColour(kCaptionText);
    labdD->setFont(small);
    labdD->setGeometry(0, rowCrv + 34, colW, 13);
    c.Labd[3] = labdD;
    c.sndkbd = panel("sndkbd", QString(), QRect(midX, valueY, midW, 14),
                     false, "Sound " + n + " - Lower and High Limit of the Keyboard Range for Sound");
    c.sndkbd->setColours(kValueText, QColor());
    c.sndkbd->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    bg->resize(colW, valueY + 17);

    // Handlers.
    auto edit = [this, s] {
        if (!begin(s)) return;
        emit editSoundRequested(s, session_.Program.SoundParams[s][kTypeField] != 0);
    };
    connect(c.sngedit, &PanelLabel::clicked, this, edit);
    connect(c.sndvol, &PanelLabel::clicked, this, edit);
    connect(c.sndtyp, &PanelLabel::clicked, this, [this, s] { toggleType(s); });
    connect(c.sndgrp, &PanelLabel::clicked, this, [this, s] {
        if (!begin(s)) return;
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
    connect(c.sndcrv, &PanelLabel::clicked, this, [this, s] {
        if (!begin(s)) return;
        menuSound_ = s;
        mnuSC->popup(col_[s].sndcrv->mapToGlobal(QPoint(0, col_[s].sndcrv->height())));
    });
    connect(c.sndkbmd, &PanelLabel::clicked, this, [this, s] {
        if (!begin(s)) return;
        menuSound_ = s;
        mnuKM->popup(col_[s].sndkbmd->mapToGlobal(QPoint(0, col_[s].sndkbmd->height())));
    });
    connect(c.sndkbd, &PanelLabel::clicked, this, [this, s] {
        if (begin(s)) emit soundZonesRequested(s);
    });
    for (PanelLabel* p : {c.sndgrp, c.SndGv, c.sndcrv, c.sndkbmd, c.sndkbd, c.Labd[0], c.Labd[1], c.Labd[2], c.Labd[3]})
        connect(p, &PanelLabel::rightClicked, this, [this, s](const QPoint& pos) { soundMenu(s, pos); });
}

bool ProgramStrip::begin(int s)
{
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
    PanelLabel* label = field == kLevelField ? col_[s].sndvol : field == kFxLevelField ? col_[s].sndfxl : col_[s].sndrat;
    label->setText(QString::number(value));
    senders_.SetSoundParam(field, value);
}

void ProgramStrip::cycleFaderLabel(int s, Fader* fader, int field)
{
    if (!begin(s)) return;
    const int next = CycleSlider(fader->value(), fader->minimum(), fader->maximum());
    fader->setValue(next);
    sendFader(s, field, next);
}

void ProgramStrip::setPan(int s, int value)
{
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
    const int next = shown == "OFF" ? 1 : shown == "AUX" ? 0 : 2;
    col_[s].sndout->setText(kOutputTexts[next]);
    senders_.SetSoundParam(kOutputField, next);
}

void ProgramStrip::cycleBus(int s)
{
    if (!begin(s)) return;
    const int shown = kBusTexts.indexOf(col_[s].sndbus->text());
    const int next = (shown + 1) % int(kBusTexts.size());
    col_[s].sndbus->setText(kBusTexts[next]);
    senders_.SetSoundParam(kBusField, next);
}

void ProgramStrip::toggleType(int s)
{
    if (!begin(s)) return;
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
    const int value = session_.Program.SoundParams[s][kEnableField] == 0 ? 1 : 0;
    senders_.SetSoundEnable(session_.CurrentChannel, s, value);
    col_[s].sndenb->setOn(value == 1);
}

void ProgramStrip::showKeyboardControls(int s, bool visible)
{
    Column& c = col_[s];
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.sndvolVS, c.sndvol, c.sndfxlVS, c.sndfxl, c.sndratVS, c.sndrat, c.sndpanL, c.sndpanV, c.sndpanR,
             c.sndout, c.sndbus, c.sndovlL, c.sndovlV, c.sndovlR, c.sndcrv, c.sndkbmd, c.sndkbd, c.Labd[0],
             c.Labd[1], c.Labd[2], c.Labd[3]})
        w->setVisible(visible);
}

bool ProgramStrip::keyboardControlsVisible(int sound) const
{
    return sound >= 0 && sound < kSounds && !col_[sound].sndvolVS->isHidden();
}

void ProgramStrip::refreshColumn(int s)
{
    Column& c = col_[s];
    auto& p = session_.Program.SoundParams[s];
    c.sndenb->setOn(p[kEnableField] != 0);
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
    if (p[kPanField] >= 7) p[kPanField] = 6;
    c.sndpanV->setText(textAt(kPanTexts, p[kPanField]));
    c.sndout->setText(textAt(kOutputTexts, p[kOutputField]));
    c.sndfxlVS->setValue(p[kFxLevelField]);
    c.sndfxl->setText(QString::number(p[kFxLevelField]));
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
    RefreshGuard guard(session_);
    for (int s = 0; s < kSounds; ++s) refreshColumn(s);
}

}  // namespace tonesmith
