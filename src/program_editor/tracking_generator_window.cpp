/*
 * Edits the tracking generator curve of one keyboard sound: its points, each shown as a vertical
 * scroll bar, a value label and a green bar in the graph, plus the generator's input, chosen from
 * a menu. All point changes reach the module through the scroll bars: a bar's valueChanged calls
 * pointChanged, which sends the point for the sound the window shows. Fills and stored-field
 * echoes set the bars under the session's refresh guard, so nothing is sent back. A mouse stroke
 * on the graph moves only the shown bars until the release, then sets the changed scroll bars
 * inside one history step, as Macros and Restore do with their own named steps.
 */
#include "program_editor/tracking_generator_window.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "program_editor/sub_editor_sound.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {

using namespace generator;
using widgets::PanelLabel;

namespace {

const QColor kWindowBack(64, 68, 80);
const QColor kCaptionText(225, 225, 150);
const QColor kBar(0, 255, 0);

// Window layout, twips.
constexpr int kMargin = 120;
constexpr int kCaptionTop = 60;
constexpr int kBarsTop = 300;
constexpr int kBarsHeight = 1170;
constexpr int kScrollWidth = 240;
// The labels start 30 twips under the bars: 300 + 1170 + 30 = 1500. The graph then starts at 1500
// + 225 + 90 = 1815.
constexpr int kLabelTop = kBarsTop + kBarsHeight + 30;
constexpr int kLabelHeight = 225;
constexpr int kGraphTop = kLabelTop + kLabelHeight + 90;
constexpr int kInputTop = kGraphTop + kGraphHeight + 90;
constexpr int kInputHeight = 285;
constexpr int kButtonsTop = kInputTop + kInputHeight + 90;
constexpr int kButtonHeight = 375;
constexpr int kButtonWidth = 915;
constexpr int kStatsTop = kButtonsTop + kButtonHeight + 90;
constexpr int kStatsHeight = 285;
// The window is the graph plus one margin on each side, so anything placed at kMargin + kBarX
// lines up with the graph's lines.
constexpr int kWindowWidth = kGraphWidth + 2 * kMargin;

// Converts a pointer coordinate in pixels to whole twips, rounded to the nearest value, which is
// the unit DrawAt and the bar positions use.
int pointerTwips(double px)
{
    return static_cast<int>(std::lround(px * twips::kPerPixel));
}

} // namespace

// The black graph `points` with the eleven bars `plin(0..10)`; each bar's ends are kept as the
// properties x, y1 (top) and y2 (bottom) of a named object, in twips.
class GeneratorGraph : public QWidget {
public:
    // Each bar is a child QObject, so it is deleted with the graph. Its x and bottom y2 are fixed
    // here; the top y1 is first set by setBar, which the window's fill calls for every point.
    GeneratorGraph(TrackingGeneratorWindow& editor, QWidget* parent) : QWidget(parent), editor_(editor)
    {
        setObjectName(QStringLiteral("points"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
        setToolTip(QStringLiteral("Draw the curve with the left mouse button"));
        for (int i = 0; i < kPoints; ++i) {
            lines_[static_cast<std::size_t>(i)] = new QObject(this);
            lines_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("plin_%1").arg(i));
            lines_[static_cast<std::size_t>(i)]->setProperty("x", kBarX[static_cast<std::size_t>(i)]);
            lines_[static_cast<std::size_t>(i)]->setProperty("y2", kBarBottom);
        }
    }

    void setBar(int i, int value)
    {
        // BarTop turns the point value into the top end in twips. update() only queues a repaint.
        lines_[static_cast<std::size_t>(i)]->setProperty("y1", BarTop(value));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The whole area is painted black every time, because WA_OpaquePaintEvent means no
        // background is drawn first.
        p.fillRect(rect(), Qt::black);
        // Flat caps make each line end exactly at y1 and y2 instead of reaching half a pen width
        // past them.
        p.setPen(QPen(kBar, kBarLineWidth, Qt::SolidLine, Qt::FlatCap));
        for (QObject* l : lines_) {
            const double x = twips::toPxF(l->property("x").toInt());
            p.drawLine(QPointF(x, twips::toPxF(l->property("y1").toInt())),
                QPointF(x, twips::toPxF(l->property("y2").toInt())));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only the left button draws. The graph's own drawing_ flag limits moves and releases to
        // strokes that began here.
        if (e->button() != Qt::LeftButton) return;
        drawing_ = true;
        editor_.strokeBegin(pointerTwips(e->position().x()), pointerTwips(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!drawing_ || !(e->buttons() & Qt::LeftButton)) return;
        editor_.strokeMove(pointerTwips(e->position().x()), pointerTwips(e->position().y()));
    }
    // The graph holds the pointer from the press on, so the release ends the stroke wherever it is.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !drawing_) return;
        drawing_ = false;
        editor_.strokeEnd();
    }

private:
    TrackingGeneratorWindow& editor_;
    std::array<QObject*, kPoints> lines_ {};
    bool drawing_ = false;
};

// Lays out everything in twips through twips::rect, wires the session's signals, then fills from
// CurrentSound. activate later picks the sound again and takes the Restore snapshot.
TrackingGeneratorWindow::TrackingGeneratorWindow(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), senders_(senders)
{
    setObjectName(QStringLiteral("pointers"));
    setWindowTitle(QStringLiteral("TRACKING GENERATOR"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBack);
    pal.setColor(QPalette::WindowText, kCaptionText);
    setPalette(pal);

    QFont small = font();
    small.setPixelSize(9);
    for (int i = 0; i < kPoints; ++i) {
        // Each scroll bar is centred on its graph line: kBarX is relative to the graph, so kMargin
        // is added and half the 240-twip width is taken off. The caption and value label are 30
        // twips wider and start 15 further left, so they keep the same centre.
        const int x = kMargin + kBarX[static_cast<std::size_t>(i)] - kScrollWidth / 2;
        auto* caption = new QLabel(i < 10 ? QStringLiteral("p%1").arg(i) : QStringLiteral("10"), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(small);
        caption->setGeometry(twips::rect(x - 15, kCaptionTop, kScrollWidth + 30, 210));

        auto* bar = new QScrollBar(Qt::Vertical, this);
        bar->setObjectName(QStringLiteral("vsc_%1").arg(i));
        bar->setRange(0, kPointMaximum);
        bar->setPageStep(10);
        // 100 at the top.
        bar->setInvertedAppearance(true);
        bar->setInvertedControls(false);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        bar->setGeometry(twips::rect(x, kBarsTop, kScrollWidth, kBarsHeight));
        // Every change of the bar goes through pointChanged, whether the user made it or setValue
        // did; the refresh guard decides whether it is sent.
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int v) { pointChanged(i, v); });
        // A slider drag opens one history step and its release closes it, so all values of one
        // drag undo together. sliderSteps_ counts the open steps, so a release never ends a step
        // this window did not begin.
        connect(bar, &QScrollBar::sliderPressed, this, [this] {
            if (!session_.History) return;
            ++sliderSteps_;
            session_.History->beginStep(HistoryBuffer::Program);
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this] {
            if (!session_.History || sliderSteps_ == 0) return;
            --sliderSteps_;
            session_.History->endStep(HistoryBuffer::Program);
        });
        vsc_[static_cast<std::size_t>(i)] = bar;

        auto* value = new PanelLabel(QStringLiteral("0"), this);
        value->setObjectName(QStringLiteral("ptp_%1").arg(i));
        value->setColours(QColor(0, 255, 255), Qt::black);
        value->setFont(small);
        value->setGeometry(twips::rect(x - 15, kLabelTop, kScrollWidth + 30, kLabelHeight));
        ptp_[static_cast<std::size_t>(i)] = value;
    }

    graph_ = new GeneratorGraph(*this, this);
    graph_->setGeometry(twips::rect(kMargin, kGraphTop, kGraphWidth, kGraphHeight));

    auto* inputCaption = new QLabel(QStringLiteral("Input"), this);
    inputCaption->setGeometry(twips::rect(kMargin, kInputTop, 600, kInputHeight));
    trkinp_ = new PanelLabel(QString(), this);
    trkinp_->setObjectName(QStringLiteral("trkinp"));
    trkinp_->setBevel(PanelLabel::Bevel::Raised);
    trkinp_->setPressable(true);
    trkinp_->setColours(QColor(255, 255, 0), Qt::black);
    trkinp_->setToolTip(QStringLiteral("Input of the tracking generator - Click to Change"));
    trkinp_->setGeometry(twips::rect(kMargin + 600, kInputTop, kGraphWidth - 600, kInputHeight));
    inputList_ = new QMenu(this);
    inputList_->setObjectName(QStringLiteral("trkinpList"));
    for (int v = 0; v < kInputCount; ++v) {
        QAction* a = inputList_->addAction(QString::fromLatin1(InputName(v).data(), int(InputName(v).size())));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, v] { chooseInput(v); });
    }
    connect(trkinp_, &PanelLabel::clicked, this, [this] {
        // The click is ignored during a fill and while the compare lock has disabled the label.
        // The menu shows the stored input checked and opens under the label with that item
        // current; a stored input outside the list leaves no item current.
        if (session_.refreshing() || !trkinp_->isEnabled()) return;
        const int input = session_.Program.SoundParams[static_cast<std::size_t>(sound_)][kInputField];
        const QList<QAction*> items = inputList_->actions();
        for (int v = 0; v < items.size(); ++v)
            items[v]->setChecked(v == input);
        QAction* current = input >= 0 && input < items.size() ? items[input] : nullptr;
        inputList_->popup(trkinp_->mapToGlobal(QPoint(0, trkinp_->height())), current);
    });

    macros_ = new QPushButton(QStringLiteral("MACROS"), this);
    macros_->setObjectName(QStringLiteral("macros"));
    macros_->setFocusPolicy(Qt::NoFocus);
    macros_->setGeometry(twips::rect(kMargin, kButtonsTop, kButtonWidth, kButtonHeight));
    macroList_ = new QMenu(this);
    macroList_->setObjectName(QStringLiteral("macroList"));
    for (int m = 0; m < int(kMacroNames.size()); ++m) {
        QAction* a = macroList_->addAction(QString::fromLatin1(kMacroNames[static_cast<std::size_t>(m)].data()));
        // Menu index m is used directly as the Macro value, so kMacroNames lists the names in the
        // enum's order.
        connect(a, &QAction::triggered, this, [this, m] { applyMacro(static_cast<Macro>(m)); });
    }
    connect(macros_, &QPushButton::clicked, this,
        [this] { macroList_->popup(macros_->mapToGlobal(QPoint(0, macros_->height()))); });

    restore_ = new QPushButton(QStringLiteral("Restore"), this);
    restore_->setObjectName(QStringLiteral("SSCommand2"));
    restore_->setFocusPolicy(Qt::NoFocus);
    restore_->setToolTip(QStringLiteral("Restore the curve and input the window showed when it was opened"));
    restore_->setGeometry(
        twips::rect(kMargin + (kGraphWidth - kButtonWidth) / 2, kButtonsTop, kButtonWidth, kButtonHeight));
    connect(restore_, &QPushButton::clicked, this, &TrackingGeneratorWindow::restore);
    done_ = new QPushButton(QStringLiteral("Done"), this);
    done_->setObjectName(QStringLiteral("SSCommand1"));
    done_->setFocusPolicy(Qt::NoFocus);
    done_->setGeometry(twips::rect(kMargin + kGraphWidth - kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight));
    // Done only hides the window; the window and its snapshot stay for the next open.
    connect(done_, &QPushButton::clicked, this, &QWidget::hide);

    stats_ = new QLabel(this);
    stats_->setObjectName(QStringLiteral("Stats"));
    stats_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stats_->setGeometry(twips::rect(0, kStatsTop, kWindowWidth, kStatsHeight));
    refreshLabel_ = new QLabel(QStringLiteral("a"), this);
    refreshLabel_->setObjectName(QStringLiteral("label"));
    // The hidden mark starts at "a" and changes letter on every refresh.
    refreshLabel_->hide();
    setFixedSize(twips::size(kWindowWidth, kStatsTop + kStatsHeight));

    connect(&session_, &Session::soundStatusCleared, this, [this] {
        // A status clear from the session empties Stats only while this window is the active one.
        if (isActiveWindow()) stats_->clear();
    });
    // Stored fields are followed one by one. A decoded program refreshes only a visible window; a
    // hidden window catches up when it is next activated.
    connect(&session_, &Session::programParamStored, this, &TrackingGeneratorWindow::followStoredField);
    connect(&session_, &Session::programDecoded, this, [this] {
        if (isVisible()) refresh();
    });
    connect(&session_, &Session::closeSoundSubEditors, this, &QWidget::hide);
    // Without a compare mode the lock is never on, and every control stays enabled.
    if (session_.Compare)
        connect(session_.Compare, &CompareMode::changed, this, &TrackingGeneratorWindow::updateEnabled);
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);
    InstallPlayerKeys(this, session_);

    sound_ = session_.CurrentSound;
    // The first fill uses whatever sound is current at construction.
    fill();
}

void TrackingGeneratorWindow::open()
{
    // A drum sound hides the window and returns. Otherwise the window is raised, and activate
    // reloads the current sound and takes a new Restore snapshot.
    if (HideForDrumSound(*this, session_, session_.CurrentSound)) return;
    BringToFront(this);
    activate();
}

bool TrackingGeneratorWindow::event(QEvent* e)
{
    // Activation reloads only a visible window. Losing activation clears Stats.
    if (e->type() == QEvent::WindowActivate && isVisible()) activate();
    if (e->type() == QEvent::WindowDeactivate) stats_->clear();
    return QWidget::event(e);
}

void TrackingGeneratorWindow::activate()
{
    const std::optional<int> s = SubEditorSound(*this, session_);
    // When there is no current sound, or it is a drum sound (which also hides the window), the
    // window keeps what it showed.
    if (!s) return;
    session_.ActiveSubEditor = sub_editor::Generator;
    sound_ = *s;
    fill();
    // Each sound keeps its own curve, so Restore after a sound switch puts back that sound's points.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& p = session_.Program.SoundParams[k];
        for (int i = 0; i < kPoints; ++i)
            snapshot_[k][static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(kFirstPointField + i)];
        // The last slot of each row holds the input, after the points.
        snapshot_[k][kPoints] = p[kInputField];
    }
}

void TrackingGeneratorWindow::refresh()
{
    // The mark flips before the sound check, so it changes even when the window then hides or
    // keeps what it shows.
    FlipRefreshMark(*refreshLabel_);
    const std::optional<int> s = SubEditorSound(*this, session_);
    if (!s) return;
    sound_ = *s;
    fill();
}

void TrackingGeneratorWindow::fill()
{
    // Under the guard, the bars' valueChanged only shows values and sends nothing. drawing_ is
    // cleared first, so a stroke in progress is dropped and pointChanged shows each value.
    const RefreshGuard guard(session_);
    drawing_ = false;
    // Sounds are numbered from 1 in the title: sound_ 0 gives "Snd 1".
    setWindowTitle(QStringLiteral("TRACK GENERATOR (Snd %1)").arg(sound_ + 1));
    const auto& p = session_.Program.SoundParams[static_cast<std::size_t>(sound_)];
    for (int i = 0; i < kPoints; ++i) {
        const int v = p[static_cast<std::size_t>(kFirstPointField + i)];
        vsc_[static_cast<std::size_t>(i)]->setValue(v);
        // This is called directly because setValue emits nothing when the bar already holds v,
        // which would leave a dropped stroke's bars on the graph.
        showPoint(i, v);
    }
    trkinp_->setText(QString::fromLatin1(InputName(p[kInputField]).data(), int(InputName(p[kInputField]).size())));
    updateEnabled();
}

void TrackingGeneratorWindow::showPoint(int point, int value)
{
    // shown_ is what the graph and labels display; during a stroke it can differ from the scroll
    // bars.
    shown_[static_cast<std::size_t>(point)] = value;
    graph_->setBar(point, value);
    ptp_[static_cast<std::size_t>(point)]->setText(QString::number(value));
}

void TrackingGeneratorWindow::pointChanged(int point, int value)
{
    // During a stroke, a bar change made under the guard does not overwrite the drawn bar; every
    // other change is shown. Under the guard nothing is sent.
    if (!(drawing_ && session_.refreshing())) showPoint(point, value);
    if (session_.refreshing()) return;
    // The window edits the sound it shows, whichever sound another window made current meanwhile.
    session_.CurrentSound = sound_;
    senders_.SetSoundParam(kFirstPointField + point, value);
}

void TrackingGeneratorWindow::strokeBegin(int xTwips, int yTwips)
{
    // No stroke starts during a fill or while the compare lock has disabled the graph. The press
    // point itself is drawn at once.
    if (session_.refreshing() || !graph_->isEnabled()) return;
    drawing_ = true;
    strokeMove(xTwips, yTwips);
}

void TrackingGeneratorWindow::strokeMove(int xTwips, int yTwips)
{
    if (!drawing_) return;
    const std::optional<DrawnPoint> d = DrawAt(xTwips, yTwips);
    // A position that DrawAt maps to no point leaves everything unchanged.
    if (!d) return;
    // Held in the window until the release: the module hears the stroke once, point by point.
    showPoint(d->point, d->value);
}

void TrackingGeneratorWindow::strokeEnd()
{
    if (!drawing_) return;
    drawing_ = false;
    // The step is held across the loop, so every point the stroke changed is sent inside one
    // history step and undoes as one.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Draw Generator Curve"));
    // The drawn values are copied first, because each setValue sends, and the stored value comes
    // back through followStoredField, which can rewrite shown_ while the loop runs.
    const std::array<int, kPoints> drawn = shown_;
    for (int i = 0; i < kPoints; ++i) {
        QScrollBar* bar = vsc_[static_cast<std::size_t>(i)];
        // Only bars that differ are set, so a stroke that moved two points sends two values.
        if (bar->value() != drawn[static_cast<std::size_t>(i)]) bar->setValue(drawn[static_cast<std::size_t>(i)]);
    }
}

void TrackingGeneratorWindow::chooseInput(int input)
{
    if (session_.refreshing()) return;
    session_.CurrentSound = sound_;
    // The input is sent for the sound this window shows, and the label is set at once rather than
    // waiting for the stored echo.
    senders_.SetSoundParam(kInputField, input);
    trkinp_->setText(QString::fromLatin1(InputName(input).data(), int(InputName(input).size())));
}

void TrackingGeneratorWindow::applyMacro(Macro macro)
{
    if (session_.refreshing()) return;
    // The step, named after the macro, groups the bar changes. Each changed bar sends through
    // pointChanged; bars already at the macro's value send nothing.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program,
        QString::fromLatin1(kMacroNames[static_cast<std::size_t>(macro)].data()));
    const std::array<int, kPoints> points = MacroPoints(macro);
    for (int i = 0; i < kPoints; ++i)
        vsc_[static_cast<std::size_t>(i)]->setValue(points[static_cast<std::size_t>(i)]);
}

void TrackingGeneratorWindow::restore()
{
    if (session_.refreshing()) return;
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Restore Generator"));
    // The row is the one activate took for the sound now shown, so after a sound switch Restore
    // puts back that sound's curve.
    const Row& row = snapshot_[static_cast<std::size_t>(sound_)];
    for (int i = 0; i < kPoints; ++i)
        vsc_[static_cast<std::size_t>(i)]->setValue(row[static_cast<std::size_t>(i)]);
    // The input is restored through chooseInput, inside the same step as the points.
    chooseInput(row[kPoints]);
}

void TrackingGeneratorWindow::followStoredField(int sound, int field)
{
    // Only a visible window follows stores, and only for the sound it shows; a hidden window is
    // refilled when it is next activated or refreshed.
    if (!isVisible() || sound != sound_) return;
    // Field 0 is the one HideForDrumSound reads, so a store there hides the window if the sound
    // became a drum sound, and otherwise changes nothing shown.
    if (field == 0) {
        HideForDrumSound(*this, session_, sound);
        return;
    }
    // The guard stops the bar's valueChanged from sending the stored value back.
    const RefreshGuard guard(session_);
    const int v = session_.Program.SoundParams[static_cast<std::size_t>(sound)][static_cast<std::size_t>(field)];
    if (field == kInputField) {
        trkinp_->setText(QString::fromLatin1(InputName(v).data(), int(InputName(v).size())));
        return;
    }
    // For example, a store to field kFirstPointField + 3 moves point 3. Other fields, apart from
    // the input, are not shown here.
    const int point = field - kFirstPointField;
    if (point < 0 || point >= kPoints) return;
    vsc_[static_cast<std::size_t>(point)]->setValue(v);
    // A stroke being drawn keeps what it shows until its release.
    if (!drawing_) showPoint(point, v);
}

void TrackingGeneratorWindow::updateEnabled()
{
    // With compare mode on, every editing control is locked, while Done and Escape can still close
    // the window.
    const bool locked = session_.Compare && session_.Compare->isOn();
    for (QScrollBar* b : vsc_)
        b->setEnabled(!locked);
    for (QWidget* w : std::initializer_list<QWidget*> {graph_, trkinp_, macros_, restore_})
        w->setEnabled(!locked);
}

void TrackingGeneratorWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void TrackingGeneratorWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Releases are accepted too, so no key event travels on to the parent widget.
    e->accept();
}

void TrackingGeneratorWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // The window's background and the bottom label open the "Sound" menu; the controls keep theirs.
    QWidget* at = childAt(e->pos());
    if (at && at != stats_) return;
    // Without the session's menu hook, nothing opens.
    if (session_.SubEditors.soundMenu) session_.SubEditors.soundMenu(e->globalPos());
}

} // namespace tonesmith
