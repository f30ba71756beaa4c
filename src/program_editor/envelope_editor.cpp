/*
 * An envelope window for one Kind: a graph of five segments with five drag handles, and kRows
 * scroll-bar rows, each bound to the sound parameter Info(kind).fields gives for it. Bars, handles
 * and the stored program stay in step: a bar change sends its parameter through Senders and places
 * the handles again, a handle drag becomes bar values through DragHandle, and a value stored
 * elsewhere reaches its row through followStoredField. Writes from the program into the widgets
 * hold a RefreshGuard on the session, and the edit slots return while session_.refreshing() is
 * true. An activation picks the sound shown and keeps all four sounds' values for Restore.
 */
#include "program_editor/envelope_editor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "program_editor/sub_editor_sound.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {

using namespace envelope;
using widgets::PanelLabel;

namespace {

const QColor kAxis(0, 255, 255);
const QColor kCurve(0, 255, 0);
const QColor kHandle(255, 255, 0);
const QColor kWindowBack(64, 68, 80);
const QColor kCaptionText(225, 225, 150);

// Window layout, twips.
constexpr int kMargin = 120;
constexpr int kRowTop = kMargin + kGraphHeight + 120;
constexpr int kRowHeight = 285;
constexpr int kCaptionWidth = 1500;
constexpr int kValueWidth = 600;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;
constexpr int kStatsHeight = 285;
constexpr int kWindowWidth = kGraphWidth + 2 * kMargin;

}  // namespace

// One drag handle `lab(i)`; it forwards the press, every move and the release to its editor. The
// handle moves by as much as the pointer does from where it took hold, so the grip inside the
// small square never counts as a move, and a sideways drag keeps the level the handle stands at.
class EnvelopeEditorHandle : public QWidget {
public:
    EnvelopeEditorHandle(int index, EnvelopeEditor& editor, QWidget* graph) : QWidget(graph), index_(index), editor_(editor)
    {
        setObjectName(QStringLiteral("lab_%1").arg(index));
        setCursor(Qt::SizeAllCursor);
        // A square of kHandleSize twips; place moves it so its corner sits on the handle's point.
        resize(twips::size(kHandleSize, kHandleSize));
        setToolTip(QStringLiteral("Drag to shape the envelope"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), dragging_ ? Qt::white : kHandle);
        p.setPen(Qt::black);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        dragging_ = true;
        // The grip is kept in graph coordinates, press position plus the handle's position,
        // because the handle itself moves during the drag and its own coordinates would shift with
        // it.
        grip_ = e->position() + QPointF(pos());
        update();
        editor_.beginDrag(index_);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Moves without the left button held are ignored.
        if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
        const QPointF moved = e->position() + QPointF(pos()) - grip_;
        // The pointer's distance from the grip, converted from pixels to twips; the editor adds it
        // to where the handle stood when the drag began.
        editor_.dragBy(index_, moved.x() * twips::kPerPixel, moved.y() * twips::kPerPixel);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !dragging_) return;
        dragging_ = false;
        update();
        editor_.endDrag();
    }

private:
    int index_;
    EnvelopeEditor& editor_;
    bool dragging_ = false;
    QPointF grip_;  // where the press took hold, in the graph
};

// The graph `envp`: axis, baseline and the five segments `pline(0..4)`, whose ends are kept as
// properties x1, y1, x2, y2 (twips) of a named object each.
class EnvelopeEditorGraph : public QWidget {
public:
    EnvelopeEditorGraph(EnvelopeEditor& editor, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("envp"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int i = 0; i < 5; ++i) {
            lines_[i] = new QObject(this);
            lines_[i]->setObjectName(QStringLiteral("pline_%1").arg(i));
            handles_[i] = new EnvelopeEditorHandle(i, editor, this);
        }
    }

    // Each segment starts where the last one ended: from the baseline origin to handle 0's x on
    // the baseline, up to handle 1's x at the peak, to handle 2, level at handle 2's height to
    // handle 3's x, and down to handle 4's x on the baseline.
    void place(const std::array<Point, 5>& h)
    {
        Point from{0, kBaseline};
        const std::array<Point, 5> to = {Point{h[0].x, kBaseline}, Point{h[1].x, kPeak}, h[2], Point{h[3].x, h[2].y},
                                         Point{h[4].x, kBaseline}};
        for (int i = 0; i < 5; ++i) {
            lines_[i]->setProperty("x1", from.x);
            lines_[i]->setProperty("y1", from.y);
            lines_[i]->setProperty("x2", to[i].x);
            lines_[i]->setProperty("y2", to[i].y);
            from = to[i];
            // Every handle is moved to its own point, even where its segment uses only its x.
            handles_[i]->move(twips::point(h[i].x, h[i].y));
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The black fill covers the whole widget, as the opaque-paint attribute set in the
        // constructor requires.
        p.fillRect(rect(), Qt::black);
        // Twips become fractional pixels, so the antialiased curve can fall between pixels.
        auto at = [](int x, int y) { return QPointF(x / double(twips::kPerPixel), y / double(twips::kPerPixel)); };
        p.setPen(QPen(kAxis, 1));
        // The axes are drawn before antialiasing is switched on and stay crisp.
        p.drawLine(at(0, kBaseline), at(kGraphWidth, kBaseline));
        p.drawLine(at(0, 0), at(0, kGraphHeight));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kCurve, 1.5));
        for (QObject* l : lines_)
            p.drawLine(at(l->property("x1").toInt(), l->property("y1").toInt()),
                       at(l->property("x2").toInt(), l->property("y2").toInt()));
    }

private:
    std::array<QObject*, 5> lines_{};
    std::array<EnvelopeEditorHandle*, 5> handles_{};
};

EnvelopeEditor::EnvelopeEditor(Kind kind, Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), session_(session), senders_(senders)
{
    const KindInfo& info = Info(kind);
    // The object name comes from the kind's form name.
    setObjectName(QString::fromLatin1(info.formName.data(), int(info.formName.size())));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBack);
    pal.setColor(QPalette::WindowText, kCaptionText);
    setPalette(pal);

    envp_ = new EnvelopeEditorGraph(*this, this);
    envp_->setGeometry(twips::rect(kMargin, kMargin, kGraphWidth, kGraphHeight));

    // What is left of the graph's width after the caption, the value label and a 60-twip gap.
    const int barWidth = kGraphWidth - kCaptionWidth - kValueWidth - 60;
    for (int r = 0; r < kRows; ++r) {
        const int top = kRowTop + r * kRowHeight;
        const QString tip = QString::fromLatin1(kRowTips[r].data(), int(kRowTips[r].size()));
        auto* caption = new QLabel(QString::fromLatin1(kRowCaptions[r].data(), int(kRowCaptions[r].size())), this);
        caption->setGeometry(twips::rect(kMargin, top, kCaptionWidth, kRowHeight - 30));
        caption->setToolTip(tip);
        captions_[r] = caption;

        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("vt_%1").arg(r));
        // Each row's maximum depends on the kind and the row.
        bar->setRange(0, RowMaximum(kind, r));
        bar->setPageStep(10);
        bar->setFocusPolicy(Qt::NoFocus);
        // The first row's right click opens the "Sound" menu like the window's; the others none.
        bar->setContextMenuPolicy(r == 0 ? Qt::NoContextMenu : Qt::PreventContextMenu);
        bar->setGeometry(twips::rect(kMargin + kCaptionWidth, top + 15, barWidth, kRowHeight - 60));
        bar->setToolTip(tip);
        connect(bar, &QScrollBar::valueChanged, this, [this, r](int v) { rowChanged(r, v); });
        // Pressing and releasing the slider opens and closes one history step, so a whole slider
        // drag undoes at once.
        connect(bar, &QScrollBar::sliderPressed, this, [this] {
            if (session_.History) session_.History->beginStep(HistoryBuffer::Program);
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this] {
            if (session_.History) session_.History->endStep(HistoryBuffer::Program);
        });
        vt_[r] = bar;

        auto* value = new PanelLabel(QStringLiteral("0"), this);
        value->setObjectName(QStringLiteral("enp_%1").arg(r));
        value->setBevel(PanelLabel::Bevel::Sunken);
        value->setColours(QColor(0, 255, 255), Qt::black);
        value->setGeometry(twips::rect(kMargin + kGraphWidth - kValueWidth, top, kValueWidth, kRowHeight - 30));
        value->setToolTip(tip);
        // Clicking the value label cycles that row's bar.
        connect(value, &PanelLabel::clicked, this, [this, r] { cycleRow(r); });
        enp_[r] = value;
    }

    // The Restore and Done buttons sit 90 twips under the last row, right-aligned with the graph.
    const int buttonsTop = kRowTop + kRows * kRowHeight + 90;
    restore_ = new QPushButton(QStringLiteral("Restore"), this);
    restore_->setObjectName(QStringLiteral("SSCommand2"));
    restore_->setFocusPolicy(Qt::NoFocus);
    restore_->setGeometry(twips::rect(kMargin + kGraphWidth - 2 * kButtonWidth - 90, buttonsTop, kButtonWidth,
                                      kButtonHeight));
    restore_->setToolTip(QStringLiteral("Restore the values the window showed when it was opened"));
    connect(restore_, &QPushButton::clicked, this, &EnvelopeEditor::restore);
    done_ = new QPushButton(QStringLiteral("Done"), this);
    done_->setObjectName(QStringLiteral("SSCommand1"));
    done_->setFocusPolicy(Qt::NoFocus);
    done_->setGeometry(twips::rect(kMargin + kGraphWidth - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight));
    // Done only hides the window; the values were sent as they changed.
    connect(done_, &QPushButton::clicked, this, &QWidget::hide);

    const int statsTop = buttonsTop + kButtonHeight + 90;
    stats_ = new QLabel(this);
    stats_->setObjectName(QStringLiteral("Stats"));
    stats_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stats_->setGeometry(twips::rect(0, statsTop, kWindowWidth, kStatsHeight));
    setFixedSize(twips::size(kWindowWidth, statsTop + kStatsHeight));

    // Only the active window clears its status line.
    connect(&session_, &Session::soundStatusCleared, this, [this] {
        if (isActiveWindow()) stats_->clear();
    });
    connect(&session_, &Session::programParamStored, this, &EnvelopeEditor::followStoredField);
    // A hidden window is filled again at its next open or activation.
    connect(&session_, &Session::programDecoded, this, [this] {
        if (isVisible()) refresh();
    });
    connect(&session_, &Session::closeSoundSubEditors, this, &QWidget::hide);
    // Without a compare mode the controls are never locked.
    if (session_.Compare) connect(session_.Compare, &CompareMode::changed, this, &EnvelopeEditor::updateEnabled);
    InstallPlayerKeys(this, session_);
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);

    // Starts on the session's current sound; activate may pick another later.
    sound_ = session_.CurrentSound;
    fill();
}

EnvelopeEditor::~EnvelopeEditor() = default;

bool EnvelopeEditor::guarded() const { return session_.refreshing(); }

// Read from the bars, not the program, so the handles follow what the bars show.
std::array<int, kRows> EnvelopeEditor::values() const
{
    std::array<int, kRows> v{};
    for (int r = 0; r < kRows; ++r) v[r] = vt_[r]->value();
    return v;
}

void EnvelopeEditor::open()
{
    // When HideForDrumSound reports true for the current sound the window is not brought up.
    if (HideForDrumSound(*this, session_, session_.CurrentSound)) return;
    BringToFront(this);
    activate();
}

bool EnvelopeEditor::event(QEvent* e)
{
    // Activation of a hidden window changes nothing.
    if (e->type() == QEvent::WindowActivate && isVisible()) activate();
    return QWidget::event(e);
}

void EnvelopeEditor::activate()
{
    // With no sound to show, the window keeps its sound, values and snapshot.
    const std::optional<int> s = SubEditorSound(*this, session_);
    if (!s) return;
    session_.ActiveSubEditor = Info(kind_).subEditor;
    sound_ = *s;
    fill();
    // Each sound keeps its own values, so Restore after a sound switch puts back that sound's envelope.
    const auto& fields = Info(kind_).fields;
    // All four sounds are copied, not just the one shown.
    for (int sound = 0; sound < 4; ++sound)
        for (int r = 0; r < kRows; ++r) snapshot_[sound][r] = session_.Program.SoundParams[sound][fields[r]];
}

void EnvelopeEditor::refresh()
{
    // Like activate, but the snapshot and ActiveSubEditor stay as they are, so Restore still
    // returns the values from the last activation.
    const std::optional<int> s = SubEditorSound(*this, session_);
    if (!s) return;
    sound_ = *s;
    fill();
}

void EnvelopeEditor::fill()
{
    // The guard makes rowChanged return for each bar set below, so filling sends nothing back.
    const RefreshGuard guard(session_);
    const KindInfo& info = Info(kind_);
    // The kind's title prefix with the sound counted from 1, e.g. sound_ 0 gives 1.
    setWindowTitle(QString::fromLatin1(info.titlePrefix.data(), int(info.titlePrefix.size())) +
                   QString::number(sound_ + 1) + ")");
    for (int r = 0; r < kRows; ++r) {
        const int v = session_.Program.SoundParams[sound_][info.fields[r]];
        vt_[r]->setValue(v);
        // A stored value outside the bar's range still reads as it is.
        enp_[r]->setText(QString::number(v));
    }
    // The handles follow the bars, which keep values inside their range, so a stored value beyond
    // a bar's range puts its handle at the bar's limit.
    placeHandles();
    updateEnabled();
}

void EnvelopeEditor::placeHandles() { envp_->place(HandlePositions(values())); }

void EnvelopeEditor::rowChanged(int row, int value)
{
    if (guarded()) return;
    // The window edits the sound it shows, whichever sound another window made current meanwhile.
    session_.CurrentSound = sound_;
    // Sends the changed parameter; the value label and handles follow the bar.
    senders_.SetSoundParam(Info(kind_).fields[row], value);
    enp_[row]->setText(QString::number(value));
    placeHandles();
}

void EnvelopeEditor::cycleRow(int row)
{
    // Disabled rows, such as under compare mode, do not cycle.
    if (guarded() || !vt_[row]->isEnabled()) return;
    QScrollBar* bar = vt_[row];
    // Setting the bar goes through rowChanged, which sends the new value.
    bar->setValue(CycleSlider(bar->value(), bar->minimum(), bar->maximum()));
}

void EnvelopeEditor::restore()
{
    if (guarded()) return;
    // One history step for the whole restore, so one undo takes back every row; each row that
    // changes still sends through rowChanged.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program);
    const auto& row = snapshot_[sound_];
    for (int r = 0; r < kRows; ++r) vt_[r]->setValue(row[r]);
}

void EnvelopeEditor::beginDrag(int handle)
{
    // Where the handle stood at the press, from the bars' values; dragBy adds each move to this
    // point.
    if (handle >= 0 && handle < 5) dragStart_ = HandlePositions(values())[static_cast<std::size_t>(handle)];
    if (session_.History) {
        session_.History->beginStep(HistoryBuffer::Program);
        // Counts the steps opened here, so endDrag closes only those and never one it did not
        // open.
        ++dragHistoryDepth_;
    }
}

void EnvelopeEditor::dragBy(int handle, double dxTwips, double dyTwips)
{
    // Pixel arithmetic leaves crumbs far below a twip; they must not tip a half over to the next value.
    const auto tidy = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    dragTo(handle, dragStart_.x + tidy(dxTwips), dragStart_.y + tidy(dyTwips));
}

void EnvelopeEditor::dragTo(int handle, double xTwips, double yTwips)
{
    // Ignored while filling or while the graph is locked by compare mode.
    if (guarded() || !envp_->isEnabled()) return;
    const DragResult d = DragHandle(handle, xTwips, yTwips, values());
    // A drag that maps to no row changes nothing.
    if (d.row < 0) return;
    // Every drag event sends, as the module expects a stream while the curve moves.
    auto set = [this](int row, int value) {
        // An unchanged bar emits no valueChanged, so rowChanged is called directly to send the
        // value anyway.
        value = std::clamp(value, vt_[row]->minimum(), vt_[row]->maximum());
        if (vt_[row]->value() == value)
            rowChanged(row, value);
        else
            vt_[row]->setValue(value);
    };
    set(d.row, d.value);
    // Some handles set two rows at once; the second is used only when DragHandle names one.
    if (d.secondRow >= 0) set(d.secondRow, d.secondValue);
}

void EnvelopeEditor::endDrag()
{
    // Closes only a step beginDrag opened.
    if (dragHistoryDepth_ > 0 && session_.History) {
        --dragHistoryDepth_;
        session_.History->endStep(HistoryBuffer::Program);
    }
}

void EnvelopeEditor::followStoredField(int sound, int field)
{
    // Only a visible window showing that sound follows the store.
    if (!isVisible() || sound != sound_) return;
    if (field == 0) {
        // A store to field 0 only rechecks HideForDrumSound and returns.
        HideForDrumSound(*this, session_, sound);
        return;
    }
    const auto& fields = Info(kind_).fields;
    for (int r = 0; r < kRows; ++r) {
        if (fields[r] != field) continue;
        // The guard keeps the bar's change from sending back the value just stored.
        const RefreshGuard guard(session_);
        const int v = session_.Program.SoundParams[sound][field];
        vt_[r]->setValue(v);
        enp_[r]->setText(QString::number(v));
        placeHandles();
    }
}

void EnvelopeEditor::updateEnabled()
{
    // Compare mode locks every edit control; Done stays enabled.
    const bool locked = session_.Compare && session_.Compare->isOn();
    for (int r = 0; r < kRows; ++r) {
        vt_[r]->setEnabled(!locked);
        enp_[r]->setEnabled(!locked);
    }
    envp_->setEnabled(!locked);
    restore_->setEnabled(!locked);
}

void EnvelopeEditor::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window instead of passing the key on.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
}

void EnvelopeEditor::keyReleaseEvent(QKeyEvent* e)
{
    // Releases are accepted so they go no further than this window.
    e->accept();
}

void EnvelopeEditor::contextMenuEvent(QContextMenuEvent* e)
{
    // The window, the graph and the first row; the other rows keep right clicks to themselves.
    QWidget* at = childAt(e->pos());
    // Bars of rows 1 and on already keep their right clicks (PreventContextMenu); this check does
    // the same for their captions and value labels, while row 0's bar defers to the window.
    for (int r = 1; r < kRows; ++r)
        if (at == vt_[r] || at == enp_[r] || at == captions_[r]) return;
    emit soundMenuRequested(e->globalPos());
}

}  // namespace tonesmith
