/*
 * Two tool windows edit the session's mix channel fields and send every change through Senders.
 * MixToolsWindow shows the volume, FX level and semitone of the session's current channel on three
 * vertical sliders. Each time it becomes active it snapshots those three fields for all sixteen
 * channels, so Restore can return the current channel to them. MixGang shows one field, picked
 * from a list, across all sixteen channels. In both windows, sliders set under a RefreshGuard send
 * nothing, and edits replayed from history redraw the affected sliders through
 * Session::mixParamStored.
 */
#include "main_window/mix_tools_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

#include "codec/mix_fields.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {

using widgets::PanelLabel;

namespace {

// The three fields of MixToolsWindow, slider by slider.
constexpr std::array<int, 3> kOxmixFields {mix_field::Volume, mix_field::FxLevel, mix_field::Semitone};

// Reads the session's mix table as [channel][field] with no bounds check; every caller here passes
// a channel in 0..15.
int stored(const Session& s, int channel, int field)
{
    return s.Mix.MixChannel[static_cast<std::size_t>(channel)][static_cast<std::size_t>(field)];
}

QString toolText(int field, int value)
{
    return QString::fromStdString(MixToolText(field, value));
}

// Maps a mix field number to its kMixToolFields entry through MixToolFieldIndex; that entry
// supplies the slider range and the list text.
const MixToolField& toolField(int field)
{
    return kMixToolFields[static_cast<std::size_t>(MixToolFieldIndex(field))];
}

// Clicking the panel is wired up in build(), where it steps its slider to the next value.
PanelLabel* valuePanel(const QString& name, QWidget* parent)
{
    auto* p = new PanelLabel(QString(), parent);
    p->setObjectName(name);
    p->setBevel(PanelLabel::Bevel::Sunken);
    p->setColours(Qt::black, QColor(192, 192, 192));
    return p;
}

QSlider* verticalSlider(const QString& name, QWidget* parent)
{
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setObjectName(name);
    s->setFocusPolicy(Qt::NoFocus);
    s->setTickPosition(QSlider::NoTicks);
    return s;
}

} // namespace

// ---- MixToolsWindow ---------------------------------------------------------------------------

MixToolsWindow::MixToolsWindow(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session),
      senders_(senders)
{
    setObjectName(QStringLiteral("oxmix"));
    setWindowTitle(QStringLiteral("MIX Parameters"));
    build();
    // Undo and redo of this channel's fields show at once.
    connect(&session_, &Session::mixParamStored, this, [this](int channel, int field) {
        // Only a replayed undo or redo of the current channel redraws the sliders here. An
        // ordinary edit came from a slider that already shows its value.
        if (!session_.History || !session_.History->replaying() || channel != session_.CurrentChannel) return;
        for (int f : kOxmixFields)
            if (f == field) refresh();
    });
    InstallEditShortcuts(this, session_, HistoryBuffer::Mix);
    InstallPlayerKeys(this, session_);
    MarkGestureSteps(this, session_, HistoryBuffer::Mix);
}

MixToolsWindow::~MixToolsWindow() = default;

void MixToolsWindow::build()
{
    setFixedSize(twips::size(3105 - 90, 3075 - 405));
    auto* caption = new QLabel(QStringLiteral("Volume          FX Level       Semi Tune "), this);
    caption->setObjectName(QStringLiteral("Label1"));
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(7.5);
    caption->setFont(captionFont);
    caption->setGeometry(twips::rect(90, 45, 2900, 225));
    for (int k = 0; k < 3; ++k) {
        const MixToolField& f = toolField(kOxmixFields[static_cast<std::size_t>(k)]);
        vs[k] = verticalSlider(QStringLiteral("vs_%1").arg(k), this);
        vs[k]->setRange(f.minimum, f.maximum);
        // Sliders sit 960 twips apart: k = 0 at 255, k = 1 at 1215, k = 2 at 2175. Each value
        // panel sits under its slider at 120 + k * 960.
        vs[k]->setGeometry(twips::rect(255 + k * 960, 300, 360, 1500));
        vs[k]->installEventFilter(this);
        connect(vs[k], &QSlider::valueChanged, this, [this, k](int v) { sliderChanged(k, v); });
        sv[k] = valuePanel(QStringLiteral("sv_%1").arg(k), this);
        sv[k]->setGeometry(twips::rect(120 + k * 960, 1860, 630, 270));
        // setValue emits valueChanged when the cycled value differs, so the new value is shown and
        // sent through sliderChanged like a drag.
        connect(sv[k], &PanelLabel::clicked, this,
            [this, k] { vs[k]->setValue(CycleSlider(vs[k]->value(), vs[k]->minimum(), vs[k]->maximum())); });
    }
    auto* restore = new QPushButton(QStringLiteral("Restore"), this);
    restore->setObjectName(QStringLiteral("SSCommand1"));
    restore->setFocusPolicy(Qt::NoFocus);
    restore->setGeometry(twips::rect(120, 2220, 1320, 390));
    connect(restore, &QPushButton::clicked, this, &MixToolsWindow::Restore);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("SSCommand2"));
    done->setFocusPolicy(Qt::NoFocus);
    done->setGeometry(twips::rect(1560, 2220, 1320, 390));
    connect(done, &QPushButton::clicked, this, &QWidget::hide);

    label = new QLabel(QStringLiteral("a"), this);
    label->setObjectName(QStringLiteral("label"));
    label->hide();

    // The popup has "All Channels", which only emits allChannelsRequested, and then "Chn 1".."Chn
    // 16", which choose channels 0..15.
    chn = new QMenu(this);
    chn->setObjectName(QStringLiteral("chn"));
    QAction* all = chn->addAction(QStringLiteral("All Channels"));
    all->setObjectName(QStringLiteral("mnuAll"));
    connect(all, &QAction::triggered, this, &MixToolsWindow::allChannelsRequested);
    chn->addSeparator();
    for (int c = 0; c < 16; ++c) {
        QAction* a = chn->addAction(QStringLiteral("Chn %1").arg(c + 1));
        a->setObjectName(QStringLiteral("mnuX_%1").arg(c));
        connect(a, &QAction::triggered, this, [this, c] { chooseChannel(c); });
    }
}

void MixToolsWindow::showValue(int k)
{
    sv[k]->setText(toolText(kOxmixFields[static_cast<std::size_t>(k)], vs[k]->value()));
}

// The sliders are set inside the guard's scope, so sliderChanged returns early and does not send
// stored values back. That early return also skips the panel text, so the panels are updated after
// the guard ends.
void MixToolsWindow::refresh()
{
    {
        RefreshGuard guard(session_);
        setWindowTitle(QStringLiteral("MIX (Chn %1)").arg(session_.CurrentChannel + 1));
        for (int k = 0; k < 3; ++k)
            vs[k]->setValue(stored(session_, session_.CurrentChannel, kOxmixFields[static_cast<std::size_t>(k)]));
    }
    for (int k = 0; k < 3; ++k)
        showValue(k);
}

// The snapshot is retaken on every activation, so Restore returns to the values held when the
// window last became active, not when it was built.
void MixToolsWindow::activate()
{
    active_ = true;
    refresh();
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            restore_[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)]
                = stored(session_, c, kOxmixFields[static_cast<std::size_t>(k)]);
}

void MixToolsWindow::open()
{
    BringToFront(this);
    // Some window systems hand the focus back to a window shown again without telling it.
    if (!active_ || !isActiveWindow()) activate();
}

void MixToolsWindow::openBeside(int globalLeft)
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Lines the window's top up with the owner window's frame top; without a parent it keeps its
    // own y.
    move(globalLeft, owner ? owner->frameGeometry().top() : y());
    open();
}

void MixToolsWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Gaining activation while not active refreshes and snapshots; losing it clears active_ so the
    // next activation snapshots again.
    if (isActiveWindow() && !active_)
        activate();
    else if (!isActiveWindow())
        active_ = false;
}

void MixToolsWindow::sliderChanged(int k, int v)
{
    // A refresh sets sliders from the session, so returning here keeps those values from being
    // shown twice and sent back.
    if (session_.refreshing()) return;
    showValue(k);
    senders_.SetMixParam(session_.CurrentChannel, kOxmixFields[static_cast<std::size_t>(k)], v);
}

void MixToolsWindow::Restore()
{
    // The step is opened before the three slider changes below, each of which sends through
    // sliderChanged. It lives until the function returns and carries a label such as "Restore Chn
    // 3" for channel 2.
    EditHistory::Step step(
        session_.History, HistoryBuffer::Mix, QStringLiteral("Restore Chn %1").arg(session_.CurrentChannel + 1));
    // The clamp keeps the restore_ index in 0..15; for example, a current channel of 20 would read
    // row 15.
    const auto& row = restore_[static_cast<std::size_t>(std::clamp(session_.CurrentChannel, 0, 15))];
    for (int k = 0; k < 3; ++k)
        vs[k]->setValue(row[static_cast<std::size_t>(k)]);
}

void MixToolsWindow::chooseChannel(int channel)
{
    // The channel is set before the signal and the refresh, so both see the new channel; the
    // restore snapshot is not retaken.
    session_.CurrentChannel = channel;
    emit channelChosen(channel);
    label->setText(label->text() == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a"));
    refresh();
}

void MixToolsWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        chn->popup(e->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(e);
}

// The filter is installed on the three sliders, so a right click on a slider also opens the
// channel menu. Returning true keeps the slider from acting on that press.
bool MixToolsWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            chn->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void MixToolsWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window; every other key is accepted here and so does not pass on to the
    // parent.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    e->accept();
}

// ---- MixGang ----------------------------------------------------------------------------------

MixGang::MixGang(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint),
      session_(session),
      senders_(senders)
{
    setObjectName(QStringLiteral("MixGang"));
    setWindowTitle(QStringLiteral("Mix - All Channels"));
    // Done calls close(), which with this attribute deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    connect(&session_, &Session::mixParamStored, this, [this](int channel, int field) {
        // Only a replayed edit of the field the list currently shows moves a slider. The range
        // check keeps the vs and Label1 indexes valid.
        if (!session_.History || !session_.History->replaying() || field != chosenField()) return;
        if (channel < 0 || channel >= 16) return;
        // Under the guard, setValue does not send the replayed value again.
        RefreshGuard guard(session_);
        vs[channel]->setValue(stored(session_, channel, field));
        Label1[channel]->setText(toolText(field, vs[channel]->value()));
    });
    InstallEditShortcuts(this, session_, HistoryBuffer::Mix);
    InstallPlayerKeys(this, session_);
    MarkGestureSteps(this, session_, HistoryBuffer::Mix);
}

void MixGang::build()
{
    setFixedSize(twips::size(9000 - 90, 3045 - 405));
    QFont small = font();
    small.setPointSizeF(7.5);
    for (int c = 0; c < 16; ++c) {
        // Columns sit 420 twips apart, from channel 0 at x = 90 to channel 15 at x = 6390, left of
        // the list at 6885.
        const int x = 90 + c * 420;
        auto* number = new QLabel(QString::number(c + 1), this);
        number->setAlignment(Qt::AlignCenter);
        number->setAutoFillBackground(true);
        QPalette blue = number->palette();
        blue.setColor(QPalette::Window, QColor(0, 0, 128));
        blue.setColor(QPalette::WindowText, Qt::white);
        number->setPalette(blue);
        number->setGeometry(twips::rect(x, 45, 405, 240));
        vs[c] = verticalSlider(QStringLiteral("vs_%1").arg(c), this);
        vs[c]->setGeometry(twips::rect(x + 60, 330, 285, 1560));
        connect(vs[c], &QSlider::valueChanged, this, [this, c](int v) { sliderChanged(c, v); });
        Label1[c] = valuePanel(QStringLiteral("Label1_%1").arg(c), this);
        Label1[c]->setFont(small);
        Label1[c]->setGeometry(twips::rect(x, 1935, 405, 255));
        connect(Label1[c], &PanelLabel::clicked, this,
            [this, c] { vs[c]->setValue(CycleSlider(vs[c]->value(), vs[c]->minimum(), vs[c]->maximum())); });
    }
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // The list rows follow kMixToolFields in order, so chosenField can use the current row as the
    // table index.
    for (const MixToolField& f : kMixToolFields)
        List1->addItem(QString::fromLatin1(f.listText.data(), static_cast<qsizetype>(f.listText.size())));
    List1->setGeometry(twips::rect(6885, 45, 1950, 1260));
    List1->setFocusPolicy(Qt::NoFocus);
    connect(List1, &QListWidget::currentRowChanged, this, [this](int) { load(); });
    SSCommand2 = new QPushButton(QStringLiteral("Done"), this);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setFocusPolicy(Qt::NoFocus);
    SSCommand2->setGeometry(twips::rect(7200, 1620, 1320, 420));
    connect(SSCommand2, &QPushButton::clicked, this, &QWidget::close);
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    // The status bar is 300 twips tall across the bottom; it depends on height() already being
    // fixed above.
    status_->setGeometry(0, height() - twips::toPx(300), width(), twips::toPx(300));
}

int MixGang::rowOf(const QString& text) const
{
    const auto found = List1->findItems(text, Qt::MatchExactly);
    // Returns -1 when no item matches the text exactly.
    return found.isEmpty() ? -1 : List1->row(found.front());
}

int MixGang::chosenField() const
{
    const int row = List1->currentRow();
    // Returns -1 when no row is selected or the row lies past the table.
    return row >= 0 && row < static_cast<int>(kMixToolFields.size())
        ? kMixToolFields[static_cast<std::size_t>(row)].field
        : -1;
}

void MixGang::chooseField(int row)
{
    // Setting the row that is already current emits no currentRowChanged, so load() is called
    // directly to still reload the sliders.
    if (List1->currentRow() == row)
        load();
    else
        List1->setCurrentRow(row);
}

void MixGang::load()
{
    const int field = chosenField();
    if (field < 0) return;
    const MixToolField& f = toolField(field);
    RefreshGuard guard(session_);
    for (int c = 0; c < 16; ++c) {
        // The range is set before the value so that a stored value outside the previous field's
        // range is not clamped. The guard stops all sixteen setValue calls from sending.
        vs[c]->setRange(f.minimum, f.maximum);
        vs[c]->setValue(stored(session_, c, field));
        Label1[c]->setText(toolText(field, stored(session_, c, field)));
    }
}

void MixGang::open()
{
    BringToFront(this);
    // The first opening picks row 0, which loads the first field.
    if (List1->currentRow() < 0) chooseField(0);
}

void MixGang::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Every activation reloads the current field, so values changed in other windows show here.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        chooseField(List1->currentRow() < 0 ? 0 : List1->currentRow());
}

void MixGang::sliderChanged(int c, int v)
{
    // Nothing is sent during a load or while no field is chosen. Otherwise channel c gets the new
    // value and its panel shows the matching text.
    if (session_.refreshing()) return;
    const int field = chosenField();
    if (field < 0) return;
    senders_.SetMixParam(c, field, v);
    Label1[c]->setText(toolText(field, v));
}

void MixGang::keyPressEvent(QKeyEvent* e)
{
    // Esc too belongs to the player here; nothing is typed.
    e->accept();
}

} // namespace tonesmith
